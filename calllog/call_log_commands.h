#pragma once
// The call log's command: View, "View Log..." (2415) opens the log viewer.

#include <QWidget>

#include "calllog/call_listing.h"
#include "calllog/log_dialog.h"

namespace tv {

/// What the call log keeps for the program's run: the query of View (empty at start) and
/// the Print button's job (set by printing; Print is greyed without it).
struct CallLogCommands {
    LogQuery query;
    LogPrintHandler print;

    /// View Log: runs the viewer modally over `owner` unless a dial box exists (it then
    /// ends at once, as its opening does while a call runs).
    void viewLog(QWidget* owner);
};

}  // namespace tv

#pragma once
// The call log's commands in the main window: View, "View Log..." (2415).

#include "calllog/log_dialog.h"

namespace tv {

class CommandRegistry;

/// Serves View Log with the log viewer (the query it keeps lives as long as the window);
/// `print` is what its Print button runs (greyed when empty).
void InstallCallLogCommands(CommandRegistry& registry, LogPrintHandler print = {});

}  // namespace tv

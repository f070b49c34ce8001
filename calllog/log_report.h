#pragma once
// The six lines of the log viewer's report box.

#include <QString>
#include <QStringList>

#include "calllog/call_listing.h"

namespace tv {

/// "Period Starting: ...", "Period Ending:  ...", "Connect Time For Selected record:  ...",
/// "Total Connect Time For Listed Calls:   h:mm:ss", "Total Calls Listed:   n",
/// "Total Logged Calls:   n". The period is the earliest and the latest listed call
/// ("MM/DD/CCYY", empty when nothing is listed); `selectedConnect` is the selected call's
/// connect time text ("" when none is selected).
QStringList LogReportLines(const CallListing& listing, const QString& selectedConnect);

/// The lines as the report box shows them, each ended by CR LF.
QString LogReportText(const CallListing& listing, const QString& selectedConnect);

}  // namespace tv

#pragma once
// The call log report: the calls the log viewer lists, one line per call, with the running
// total of connect time at the foot of every page.

#include <cstdint>
#include <string>

#include "printing/page_device.h"
#include "printing/print_monitor.h"

namespace tv::print {

/// One listed call as the report prints it (Windows-1252 texts as the log holds them).
struct CallReportRow {
    std::string date;  // CCYYMMDD
    std::string time;  // HH:MM:SS
    std::string lastName, firstName;
    std::string connect;              // connect time text, "" when none was recorded
    std::int64_t connectSeconds = 0;  // what it adds to the total
};

/// The rows of the report, from 0.
class CallReportRows {
  public:
    virtual ~CallReportRows() = default;
    virtual int count() = 0;
    /// Row `index` into `row`; false when there is no such row.
    virtual bool row(int index, CallReportRow& row) = 0;
};

/// The line of one call: "MM/DD/CCYY", two blanks, the time, two blanks, "last,first", two
/// blanks, "Connect Time: " and the connect time, or "Not Recorded" when it does not start
/// with a letter or a digit.
std::string CallReportLine(const CallReportRow& row);

/// "Total Connect Time For Listed Calls:   h:mm:ss" of `seconds`.
std::string CallReportTotal(std::int64_t seconds);

/// Prints the report of `rows` on `device`, `copies` times (at least once), each copy from
/// the first row with the total from zero. A page of L lines holds L - 3 calls under the
/// header "Telvora Call Log Page p of P" at (5 lh, 0), the calls from y = lh at x = lh, and
/// below them the total of the calls printed so far. With `selection`, `rows` holds the one
/// selected call: one page with its line and no total. The document is named "Telvora Phone
/// List" as the phone list's. `monitor` is asked before each page.
/// Returns kPrinted, kNoEntryFits (nothing printed), kCancelled, or the device's code.
[[nodiscard]] int PrintCallLog(PageDevice& device, CallReportRows& rows, bool selection, int copies,
                               PrintMonitor& monitor);

}  // namespace tv::print

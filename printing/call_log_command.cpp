/*
 * Prints the calls of a listing by presenting a window of them as report rows to PrintCallLog.
 * PrintWithDialog calls back with a device and the user's answer; the callback picks the window,
 * and the job then pulls the calls by index.
 */
#include "printing/call_log_command.h"

#include "calllog/call_listing.h"
#include "calllog/connect_time.h"
#include "core/app.h"
#include "printing/call_report_job.h"
#include "printing/phone_list_job.h"
#include "printing/print_with_dialog.h"

namespace tv::print {
namespace {

// The listed calls from `first`, `count` of them.
class ListedRows : public CallReportRows {
  public:
    ListedRows(const CallListing& listing, int first, int count)
        : calls_(listing.calls()), first_(first), count_(count) {}
    int count() override { return count_; }
    bool row(int index, CallReportRow& out) override {
        // The false ends the job's row loop; index counts from the window's start, not the
        // listing's.
        if (index < 0 || index >= count_)
            return false;
        const ListedCall& c = calls_[first_ + index];
        out.date = c.date;
        out.time = c.time;
        out.lastName = c.lastName;
        out.firstName = c.firstName;
        out.connect = c.connect;
        // A connect text that yields no seconds adds 0 to the total.
        out.connectSeconds = ConnectSeconds(c.connect).value_or(0);
        return true;
    }

  private:
    // Held by reference: the listing must outlive this object and keep its calls while the job
    // runs.
    const std::vector<ListedCall>& calls_;
    int first_;
    int count_;
};

}  // namespace

int PrintCallLogCommand(QWidget* dialog, PrinterChoice& choice, const CallListing& listing,
                        int row) {
    const int listed = static_cast<int>(listing.calls().size());
    const bool hasSelection = row >= 0 && row < listed;
    return PrintWithDialog(
        dialog, choice, hasSelection, QString::fromLatin1(kPhoneListDocument),
        [&](PageDevice& device, const ui::PrintChoice& answer, PrintMonitor& monitor) {
            // With row 4 selected the window is first 4, count 1, so index 0 reads call 4.
            ListedRows rows(listing, answer.selection ? row : 0, answer.selection ? 1 : listed);
            return PrintCallLog(device, rows, answer.selection, answer.copies, monitor);
        });
}

void PrintCallLogReport(QWidget* dialog, const CallListing& listing, int row) {
    (void)PrintCallLogCommand(dialog, App::current().printerChoice, listing, row);
}

}  // namespace tv::print

/*
 * Lays the call log out as text lines on a PageDevice. PrintCallLog settles the page size before
 * it opens the document, then pulls rows by index until the pages are used up or a row is refused.
 * Each copy restarts both the index and the total.
 */
#include "printing/call_report_job.h"

#include <cstdio>

#include "calllog/call_listing.h"
#include "calllog/connect_time.h"
#include "printing/phone_list_job.h"
#include "printing/print_result.h"

namespace tv::print {
namespace {

std::string Trimmed(const std::string& text) {
    // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

std::string CallReportLine(const CallReportRow& row) {
    std::string line = tv::DisplayDate(row.date);
    line += "  ";
    line += Trimmed(row.time);
    line += "  ";
    line += Trimmed(row.lastName);
    line += ",";
    line += Trimmed(row.firstName);
    line += "  Connect Time: ";
    line += tv::ConnectRecorded(row.connect) ? Trimmed(row.connect) : std::string("Not Recorded");
    return line;
}

std::string CallReportTotal(std::int64_t seconds) {
    char text[96];
    // Hours do not wrap at 24: 3725 seconds give 1:02:05 and 90000 give 25:00:00.
    std::snprintf(text, sizeof text, "Total Connect Time For Listed Calls:   %lld:%02d:%02d",
                  static_cast<long long>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

int PrintCallLog(PageDevice& device, CallReportRows& rows, bool selection, int copies,
                 PrintMonitor& monitor) {
    const int lh = device.lineHeight();
    const int perPage = device.pageHeight() / lh - 3;
    if (perPage < 1)
        return kNoEntryFits;
    const long count = rows.count();
    const long pageCount = selection ? (count > 0 ? 1 : 0) : (count + perPage - 1) / perPage;

    if (int r = device.startDocument(QString::fromLatin1(kPhoneListDocument)); r != kPrinted)
        return r;
    CallReportRow row;
    char header[64];
    for (int copy = 0; copy < (copies < 1 ? 1 : copies); ++copy) {
        std::int64_t total = 0;
        int index = 0;
        bool ranOut = false;
        for (long page = 1; page <= pageCount && !ranOut; ++page) {
            // Asked before startPage, so a cancel leaves no page open when abort is called.
            if (!monitor.beforePage(static_cast<int>(page))) {
                device.abort();
                return kCancelled;
            }
            device.startPage();
            std::snprintf(header, sizeof header, "Telvora Call Log Page %ld of %ld", page,
                          pageCount);
            device.textOut(5 * lh, 0, header);
            int n = 0;
            while (n < perPage) {
                if (!rows.row(index, row)) {
                    // Fewer rows than count() promised: this page is still finished, and no
                    // further one starts in this copy.
                    ranOut = true;
                    break;
                }
                device.textOut(lh, (n + 1) * lh, CallReportLine(row));
                total += row.connectSeconds;
                ++n;
                ++index;
                if (selection)
                    break;
            }
            // n counts this page's calls, so one blank line separates the total from the last of
            // them, even on a short page.
            if (!selection)
                device.textOut(lh, (n + 2) * lh, CallReportTotal(total));
            device.endPage();
        }
    }
    return device.endDocument();
}

}  // namespace tv::print

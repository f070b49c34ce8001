// The call log report on the recording device: rows a page, the running total at the foot
// of every page, totals from zero in every copy and every job, Selection, Cancel.
#include "printing/call_report_job.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "printing/print_result.h"
#include "printing/recording_page_device.h"
#include "tests/printing/print_fixture.h"

using namespace tv::print;
using printtest::StopBefore;

namespace {

// Serves the report from a plain vector. An index outside the list returns false and leaves `out`
// untouched, which is how a caller learns that there is no such call.
struct Rows : CallReportRows {
    std::vector<CallReportRow> rows;
    int count() override { return static_cast<int>(rows.size()); }
    bool row(int i, CallReportRow& out) override {
        if (i < 0 || i >= count())
            return false;
        out = rows[i];
        return true;
    }
};

// `n` calls; call i lasted i + 1 minutes and 30 seconds ("m:30").
Rows Calls(int n) {
    // For i = 0 this gives date 20261201, Caller001, "1:30" and 90 seconds. The day wraps after
    // 28, so the dates stay valid for any number of calls.
    Rows r;
    for (int i = 0; i < n; ++i) {
        char buf[32];
        CallReportRow c;
        std::snprintf(buf, sizeof buf, "202612%02d", i % 28 + 1);
        c.date = buf;
        c.time = "09:15:00";
        std::snprintf(buf, sizeof buf, "Caller%03d", i + 1);
        c.lastName = buf;
        c.firstName = "Pat";
        std::snprintf(buf, sizeof buf, "%d:30", i + 1);
        c.connect = buf;
        // The seconds must agree with the "m:30" text above and with the formula in SumOfFirst, or
        // the totals expected by the tests would be wrong.
        c.connectSeconds = (i + 1) * 60 + 30;
        r.rows.push_back(c);
    }
    return r;
}

std::int64_t SumOfFirst(int n) {
    // Works out the expected total apart from the report code. For 57 calls it is 60 * 1653 + 30 *
    // 57 = 100890 seconds, or 28:01:30.
    std::int64_t s = 0;
    for (int i = 0; i < n; ++i)
        s += (i + 1) * 60 + 30;
    return s;
}

}  // namespace

TEST(CallReport, Lines) {
    // The time and the names carry trailing blanks, as fixed-width fields do, and the printed line
    // must not show them.
    CallReportRow r{"20261225", "14:03:59  ", "Smith   ", "Ann  ", "12:05", 725};
    EXPECT_EQ(CallReportLine(r), "12/25/2026  14:03:59  Smith,Ann  Connect Time: 12:05");
    r.connect = "";
    EXPECT_EQ(CallReportLine(r), "12/25/2026  14:03:59  Smith,Ann  Connect Time: Not Recorded");
    // A connect time that starts with a blank counts as not recorded, just like an empty one.
    r.connect = " 1:00";
    EXPECT_EQ(CallReportLine(r), "12/25/2026  14:03:59  Smith,Ann  Connect Time: Not Recorded");
    r.firstName = "";
    r.connect = "1:00:00";
    EXPECT_EQ(CallReportLine(r), "12/25/2026  14:03:59  Smith,  Connect Time: 1:00:00");
    EXPECT_EQ(CallReportTotal(0), "Total Connect Time For Listed Calls:   0:00:00");
    EXPECT_EQ(CallReportTotal(3600 + 61), "Total Connect Time For Listed Calls:   1:01:01");
    // Hours are neither turned into days nor cut to a fixed width, so a very large total still
    // prints in full.
    EXPECT_EQ(CallReportTotal(100000LL * 3600 + 59),
              "Total Connect Time For Listed Calls:   100000:00:59");
}

TEST(CallReport, PagesRowsAndRunningTotals) {
    // The heading, the blank line above the total and the total take three of the 60 lines, which
    // leaves 57 for calls.
    RecordingPageDevice dev(10, 600);  // 60 lines: 57 calls a page
    Rows rows = Calls(120);
    NoMonitor go;
    ASSERT_EQ(kPrinted, PrintCallLog(dev, rows, false, 1, go));
    ASSERT_EQ(dev.pages, 3);
    EXPECT_EQ(dev.documentName, "Telvora Phone List");
    const int perPage[] = {57, 57, 6};
    int done = 0;
    for (int p = 1; p <= 3; ++p) {
        const std::vector<RecordedText> page = dev.page(p);
        // The page holds a heading, its calls and a total. The blank line before the total is a
        // gap in y and not a recorded text.
        ASSERT_EQ(page.size(), std::size_t(1 + perPage[p - 1] + 1));
        EXPECT_EQ(page[0].text, "Telvora Call Log Page " + std::to_string(p) + " of 3");
        EXPECT_EQ(page[0].x, 50);
        EXPECT_EQ(page[0].y, 0);
        for (int n = 0; n < perPage[p - 1]; ++n) {
            EXPECT_EQ(page[1 + n].x, 10);
            EXPECT_EQ(page[1 + n].y, 10 * (n + 1));
        }
        // `done` runs on across the pages, so the foot of page 2 must show the total of the first
        // 114 calls and not of its own 57.
        done += perPage[p - 1];
        const RecordedText& foot = page.back();
        EXPECT_EQ(foot.text, CallReportTotal(SumOfFirst(done))) << "page " << p;
        EXPECT_EQ(foot.x, 10);
        // On a full page this is 10 * 59 = 590, so the total ends exactly at the page height of
        // 600.
        EXPECT_EQ(foot.y, 10 * (perPage[p - 1] + 2));
        EXPECT_LE(foot.y + 10, 600);
    }
    EXPECT_EQ(dev.page(1)[1].text, "12/01/2026  09:15:00  Caller001,Pat  Connect Time: 1:30");
    // The date, the time and two blanks after each take 10 + 2 + 8 + 2 = 22 characters, so the
    // name starts at 22. Index 0 is the heading, which makes index 6 the last of the six calls.
    EXPECT_EQ(dev.page(3)[6].text.substr(22, 9), "Caller120");
}

TEST(CallReport, EveryCopyAndEveryJobStartsTheTotalFromZero) {
    Rows rows = Calls(60);
    NoMonitor go;
    // Each job gets a new device but the same rows, so a total kept between jobs would show in the
    // second round.
    for (int job = 0; job < 2; ++job) {
        RecordingPageDevice dev(10, 600);
        ASSERT_EQ(kPrinted, PrintCallLog(dev, rows, false, 2, go));
        // 60 calls need two pages, 57 and 3, and two copies make four. Page 3 opens the second
        // copy, so its total is back to that of the first 57 calls.
        ASSERT_EQ(dev.pages, 4);
        EXPECT_EQ(dev.page(1).back().text, CallReportTotal(SumOfFirst(57)));
        EXPECT_EQ(dev.page(2).back().text, CallReportTotal(SumOfFirst(60)));
        EXPECT_EQ(dev.page(3).back().text, CallReportTotal(SumOfFirst(57)));
        EXPECT_EQ(dev.page(4).back().text, CallReportTotal(SumOfFirst(60)));
        EXPECT_EQ(dev.page(3)[0].text, "Telvora Call Log Page 1 of 2");
    }
}

TEST(CallReport, SelectionPrintsTheOneCallWithoutATotal) {
    Rows one;
    // Index 3 is the fourth call, hence Caller004, the 4th of December and 4:30 below.
    one.rows.push_back(Calls(5).rows[3]);
    RecordingPageDevice dev(10, 600);
    NoMonitor go;
    ASSERT_EQ(kPrinted, PrintCallLog(dev, one, true, 2, go));
    ASSERT_EQ(dev.pages, 2);
    for (int p = 1; p <= 2; ++p) {
        const std::vector<RecordedText> page = dev.page(p);
        // Two texts are the heading and the call; a total would be a third.
        ASSERT_EQ(page.size(), 2u);
        EXPECT_EQ(page[0].text, "Telvora Call Log Page 1 of 1");
        EXPECT_EQ(page[1].text, "12/04/2026  09:15:00  Caller004,Pat  Connect Time: 4:30");
    }
}

TEST(CallReport, EmptyListStartsAndEndsTheDocumentWithoutPages) {
    Rows none;
    RecordingPageDevice dev(10, 600);
    NoMonitor go;
    // An empty list counts as printed and not as an error, and the document that was started is
    // also ended.
    ASSERT_EQ(kPrinted, PrintCallLog(dev, none, false, 1, go));
    EXPECT_EQ(dev.documentsStarted, 1);
    EXPECT_EQ(dev.documentsEnded, 1);
    EXPECT_EQ(dev.pages, 0);
}

TEST(CallReport, FullLastPageAndCancelAndTinyPages) {
    // 114 is 2 * 57, so the last page is exactly full and no third page may follow with just a
    // heading or a total.
    Rows rows = Calls(114);  // exactly two full pages
    NoMonitor go;
    RecordingPageDevice dev(10, 600);
    ASSERT_EQ(kPrinted, PrintCallLog(dev, rows, false, 1, go));
    EXPECT_EQ(dev.pages, 2);
    EXPECT_EQ(dev.page(2).back().text, CallReportTotal(SumOfFirst(114)));

    RecordingPageDevice cancelled(10, 600);
    // The stop comes before page 2, so one page is already out. The document is then aborted and
    // not ended.
    StopBefore stop(2);
    EXPECT_EQ(kCancelled, PrintCallLog(cancelled, rows, false, 1, stop));
    EXPECT_EQ(cancelled.pages, 1);
    EXPECT_EQ(cancelled.aborts, 1);
    EXPECT_EQ(cancelled.documentsEnded, 0);

    // 39 / 10 gives three whole lines, all taken by the heading, the blank line and the total. The
    // job is refused before a document is started, so there is nothing to abort.
    RecordingPageDevice tiny(10, 39);  // 3 lines: no room for a call
    EXPECT_EQ(kNoEntryFits, PrintCallLog(tiny, rows, false, 1, go));
    EXPECT_EQ(tiny.documentsStarted, 0);
}

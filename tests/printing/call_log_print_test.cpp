// The log viewer's Print button on a real TVLOG.DBF: the report in TV_LIST.TXT with the
// listed calls newest first and the running total, Selection, and the query's calls only.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "calllog/log_controls.h"
#include "calllog/log_dialog.h"
#include "core/app.h"
#include "printing/call_log_command.h"
#include "tests/calllog/log_fixture.h"
#include "tests/printing/print_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using logtest::Call;
using logtest::LogAll;
using printtest::ReadAll;

namespace {

// Runs the real dialog and report code over a small log, with the scripted Ui giving the answers
// of the print dialog. `ui` must stay declared before `app`, which is built from it and so has to
// be destroyed first.
struct CallLogPrintTest : testing::Test {
    testenv::ScriptedUi ui;
    tv::App app{ui};
    tv::LogQuery kept;
    fs::path dir;

    void SetUp() override {
        dir = printtest::FreshCurrentDir();
        // The table, its index and its memo file are all removed, so calls left by an earlier test
        // cannot add to the listing or the total.
        for (const char* ext : {".DBF", ".MDX", ".DBT"})
            fs::remove(fs::path(logtest::LogPath()).replace_extension(ext));
        // The calls are added oldest first, the reverse of the order expected in print. Clark and
        // Dunn share a date, so their order depends on the time, and Dunn has no connect time.
        LogAll({Call("Adams", "20260105", "09:00:00", "12:30"),
                Call("Baker", "20260107", "10:15:00", "0:45"),
                Call("Clark", "20260110", "11:00:00", "1:02:03"),
                Call("Dunn", "20260110", "16:45:10", ""),
                Call("Evans", "20260112", "08:30:00", "59:59")});
    }
    std::unique_ptr<tv::LogDialog> Viewer() {
        auto d = std::make_unique<tv::LogDialog>(nullptr, kept, tv::print::PrintCallLogReport);
        d->start();
        d->show();
        return d;
    }
    // The answer has to be queued before the click, because the button's handler asks for it while
    // mouseClick is still running. An empty `pdf` chooses the text file.
    void Print(tv::LogDialog& d, bool selection, int copies = 1, const QString& pdf = {}) {
        ui::PrintChoice c;
        c.accepted = true;
        c.toTextFile = pdf.isEmpty();
        c.selection = selection;
        c.copies = copies;
        ui.prints.push_back({c, pdf, {}, {}});
        // The button is found by its control id and not by its label, so a change of wording does
        // not break the test.
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->property("controlId").toInt() == logctl::Print)
                QTest::mouseClick(b, Qt::LeftButton);
    }
};

// The total is 12:30 + 0:45 + 1:02:03 + 59:59, or 750 + 45 + 3723 + 3599 = 8117 seconds, which is
// 2:15:17. Dunn's unrecorded call adds nothing.
const char kReport[] =
    "     Telvora Call Log Page 1 of 1\n"
    " 01/12/2026  08:30:00  Evans,FEvans  Connect Time: 59:59\n"
    " 01/10/2026  16:45:10  Dunn,FDunn  Connect Time: Not Recorded\n"
    " 01/10/2026  11:00:00  Clark,FClark  Connect Time: 1:02:03\n"
    " 01/07/2026  10:15:00  Baker,FBaker  Connect Time: 0:45\n"
    " 01/05/2026  09:00:00  Adams,FAdams  Connect Time: 12:30\n"
    "\n"
    " Total Connect Time For Listed Calls:   2:15:17\n";

}  // namespace

TEST_F(CallLogPrintTest, PrintButtonPrintsTheListedCallsWithTheirTotal) {
    auto d = Viewer();
    Print(*d, false, 2);
    // The two copies are parted by a form feed, and each has its own page numbers and its own
    // total.
    EXPECT_EQ(ReadAll(dir / "TV_LIST.TXT"), std::string(kReport) + "\f" + kReport);
    EXPECT_TRUE(ui.boxes.empty());

    // A second job starts its total from zero again.
    Print(*d, false);
    // An exact match also shows that the second job replaces the file and does not append to it.
    EXPECT_EQ(ReadAll(dir / "TV_LIST.TXT"), kReport);
}

TEST_F(CallLogPrintTest, SelectionPrintsTheSelectedCallOnly) {
    auto d = Viewer();
    Print(*d, true);  // nothing selected yet
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "No Record Selected");
    EXPECT_FALSE(fs::exists(dir / "TV_LIST.TXT"));

    // Rows count from 0 with the newest call first, so row 2 is Clark, after Evans and Dunn.
    d->list()->setCurrentIndex(d->list()->model()->index(2, 0));
    Print(*d, true);
    // A single selected call is printed with its heading but without the total line.
    EXPECT_EQ(ReadAll(dir / "TV_LIST.TXT"),
              "     Telvora Call Log Page 1 of 1\n"
              " 01/10/2026  11:00:00  Clark,FClark  Connect Time: 1:02:03\n");
}

TEST_F(CallLogPrintTest, ReportToPdf) {
    auto d = Viewer();
    const QString pdf = QString::fromStdString((dir / "calls.pdf").string());
    Print(*d, false, 1, pdf);
    EXPECT_TRUE(ui.boxes.empty());
    const QStringList pages = printtest::PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The expected texts below have single blanks where the text file has two, as the words are
    // compared here and not the column spacing.
    const QString& text = pages.front();
    EXPECT_TRUE(text.contains(QStringLiteral("Telvora Call Log Page 1 of 1")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("01/12/2026 08:30:00 Evans,FEvans Connect Time: 59:59")));
    EXPECT_TRUE(text.contains(QStringLiteral("Dunn,FDunn Connect Time: Not Recorded")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Connect Time For Listed Calls: 2:15:17")));
}

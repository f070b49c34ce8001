// The log viewer offscreen on real logs: newest first with note and connect time, the
// report box for totals that carry, the query by period and by name, delete, flush (also
// refused while another station has the log open), a log another station appends to, a
// large log read in pieces, and the LOGDATE dialog's steps and its refusal.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "calllog/call_log.h"
#include "calllog/call_log_commands.h"
#include "calllog/call_log_store.h"
#include "calllog/log_controls.h"
#include "calllog/log_date_dialog.h"
#include "calllog/log_dialog.h"
#include "calllog/log_messages.h"
#include "core/app.h"
#include "engine/dbengine.h"
#include "tests/calllog/log_fixture.h"
#include "tests/support/scripted_ui.h"

using namespace logtest;
namespace fs = std::filesystem;

namespace {

// Every test begins without log files and with an empty kept query. The dialogs' message boxes and
// help calls land in ui, where the tests count and read them. app is constructed from ui, so ui
// has to be declared first and is destroyed last. The dialogs write an accepted query back to
// kept, which therefore has to outlive them.
class LogViewerTest : public ::testing::Test {
  protected:
    testenv::ScriptedUi ui;
    tv::App app{ui};
    tv::LogQuery kept;

    void SetUp() override {
        // Table, index and memo file belong together, so all three go; removing a file that does
        // not exist is no error. The path is built anew in each pass because replace_extension
        // changes it in place.
        for (const char* ext : {".DBF", ".MDX", ".DBT"}) {
            fs::path p = LogPath();
            fs::remove(p.replace_extension(ext));
        }
    }

    // Reads the listing to its end before returning, so tests can compare whole lists. A test that
    // needs the partly read state, or the result of start, builds its LogDialog directly instead.
    std::unique_ptr<tv::LogDialog> openDialog(tv::LogPrintHandler print = {}) {
        auto d = std::make_unique<tv::LogDialog>(nullptr, kept, std::move(print));
        d->start();
        d->viewer().finishListing();
        d->show();
        return d;
    }

    // Takes the text the list displays, through the model, whereas names() looks at the listing
    // behind it; together they show that both agree.
    static QStringList rows(tv::LogDialog& d) {
        QStringList out;
        QAbstractItemModel* m = d.list()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
    // The last names of the listed calls, in list order.
    static std::vector<std::string> names(tv::LogDialog& d) {
        std::vector<std::string> out;
        for (const tv::ListedCall& c : d.viewer().listing().calls())
            out.push_back(c.lastName);
        return out;
    }
    // The tests address the report by line: 0 and 1 are the period, 2 the selected call's connect
    // time, 3 the total time, 4 the calls listed and 5 the calls logged.
    static QStringList report(tv::LogDialog& d) {
        return d.reportBox()->toPlainText().split(QLatin1Char('\n'));
    }
    // Setting the current index is enough to make the dialog fill the note box and the report's
    // connect time line, as a click on the row would.
    static void select(tv::LogDialog& d, int row) {
        d.list()->setCurrentIndex(d.list()->model()->index(row, 0));
    }
    // Finds a button by its controlId property and not by its caption; the result is null when the
    // dialog has no button with that id.
    static QPushButton* button(tv::LogDialog& d, int id) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->property("controlId").toInt() == id)
                return b;
        return nullptr;
    }
};

// The fixture whose connect times carry: 12:30 + 0:45 + 1:02:03 + "" + 59:59 = 2:15:17.
const std::vector<tv::CallEntry> kCarry = {
    Call("Adams", "20260105", "09:00:00", "12:30", "about the invoice"),
    Call("Baker", "20260107", "10:15:00", "0:45", ""),
    Call("Clark", "20260110", "11:00:00", "1:02:03", "long call"),
    Call("Dunn", "20260110", "16:45:10", "", "no answer"),
    Call("Evans", "20260112", "08:30:00", "59:59", "quarterly review"),
};

}  // namespace

// Calls are logged oldest first, so Adams is record 1 and Evans record 5, and the list runs the
// other way. Clark and Dunn share a date, which leaves the time to order them: 16:45:10 comes
// above 11:00:00.
TEST_F(LogViewerTest, ListsEveryCallNewestFirstWithItsNoteAndTime) {
    LogAll(kCarry);
    auto d = openDialog();
    EXPECT_EQ(names(*d), (std::vector<std::string>{"Evans", "Dunn", "Clark", "Baker", "Adams"}));
    const QStringList r = rows(*d);
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0], QStringLiteral("01/12/2026\t08:30:00\tEvans FEvans\t555-Evans\tEvans Ltd\t5"));
    EXPECT_EQ(tv::RecnoOfLine(r[2]), 3);

    // Row 2 is Clark, with both note and time. Dunn in row 1 has an empty connect time and Baker
    // in row 3 an empty note, so these two bring out the replacement texts.
    select(*d, 2);
    EXPECT_EQ(d->noteBox()->toPlainText(), QStringLiteral("long call"));
    EXPECT_EQ(report(*d)[2], QStringLiteral("Connect Time For Selected record:  1:02:03"));
    select(*d, 1);
    EXPECT_EQ(report(*d)[2], QStringLiteral("Connect Time For Selected record:  Not Recorded"));
    select(*d, 3);
    EXPECT_EQ(d->noteBox()->toPlainText(), QStringLiteral("No Call Notes"));
}

TEST_F(LogViewerTest, TheReportTotalsTheListedCalls) {
    LogAll(kCarry);
    auto d = openDialog();
    // In seconds the times are 750 + 45 + 3723 + 3599 = 8117, which is 2:15:17; Dunn's empty time
    // adds nothing but the call still counts among the 5. The selected record's line ends blank
    // because no row has been chosen yet.
    EXPECT_EQ(report(*d), (QStringList{
                              QStringLiteral("Period Starting: 01/05/2026"),
                              QStringLiteral("Period Ending:  01/12/2026"),
                              QStringLiteral("Connect Time For Selected record:  "),
                              QStringLiteral("Total Connect Time For Listed Calls:   2:15:17"),
                              QStringLiteral("Total Calls Listed:   5"),
                              QStringLiteral("Total Logged Calls:   5"),
                          }));
    // The viewer's own text uses CR LF and ends its last line with it, while the box hands its
    // text back with bare line feeds, which is what report() splits at.
    EXPECT_TRUE(d->viewer().reportText().endsWith(QStringLiteral("Total Logged Calls:   5\r\n")));
}

TEST_F(LogViewerTest, AQueryListsAPeriodAndANameInAnyCase) {
    LogAll({Call("Smith", "20260101", "09:00:00", "1:00"),
            Call("SMITH", "20260102", "09:00:00", "2:00"),
            Call("smith", "20260103", "09:00:00", ""),
            Call("Smithson", "20260103", "10:00:00", "4:00"),
            Call("Jones", "20260104", "09:00:00", "5:00"),
            Call("Smith", "20260110", "09:00:00", "6:00"),
            Call("Smith", "20260103", "12:00:00", "7:00")});
    {
        // Record 7 would match both the name and the period of the first cases, so its absence
        // there shows that deletion hides it. The block ends the store before the dialog opens the
        // log.
        tv::CallLogStore store;
        ASSERT_EQ(store.openLog(), 0);
        ASSERT_EQ(store.DeleteRecord(7), 0);  // deleted entries never appear
    }
    auto d = openDialog();
    struct Case {
        const char* typed;
        const char* start;
        const char* end;
        std::vector<long> recnos;  // newest first
        const char* total;
        const char* period[2];
    };
    // The period shown is that of the calls found, not the one asked for: the first case asks up
    // to 01/05 but its newest match is of 01/03. Its total is 1:00 + 2:00, as record 3 has no
    // time. A whole name must match, so smith does not bring Smithson, and a quote inside the name
    // finds no call without raising an error box.
    const Case cases[] = {
        {"smith", "20260101", "20260105", {3, 2, 1}, "0:03:00", {"01/01/2026", "01/03/2026"}},
        {"SMITH", "20260101", "20260105", {3, 2, 1}, "0:03:00", {"01/01/2026", "01/03/2026"}},
        {" Smith ", "20260102", "20260110", {6, 3, 2}, "0:08:00", {"01/02/2026", "01/10/2026"}},
        {"", "20260103", "20260104", {5, 4, 3}, "0:09:00", {"01/03/2026", "01/04/2026"}},
        {"Smithson", "20260101", "20260131", {4}, "0:04:00", {"01/03/2026", "01/03/2026"}},
        {"Sm\"ith", "20260101", "20260131", {}, "0:00:00", {"", ""}},
        {"", "20250101", "20251231", {}, "0:00:00", {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" ") + c.start);
        // Stands in for the modal date dialog but sends the typed name through the form's own
        // accept, so the blanks around " Smith " and its letter case are handled as they are for a
        // user.
        d->askQuery = [&](tv::LogQuery& q) {
            tv::LogDateForm form({c.start, c.end, ""}, "20260201");
            form.name = QString::fromLatin1(c.typed);
            return form.accept(q);
        };
        d->LOGMSGPROC(logctl::View);
        d->viewer().finishListing();
        std::vector<long> got;
        for (const tv::ListedCall& call : d->viewer().listing().calls())
            got.push_back(call.recno);
        EXPECT_EQ(got, c.recnos);
        const QStringList r = report(*d);
        EXPECT_EQ(r[0], QStringLiteral("Period Starting: ") + QString::fromLatin1(c.period[0]));
        EXPECT_EQ(r[1], QStringLiteral("Period Ending:  ") + QString::fromLatin1(c.period[1]));
        EXPECT_EQ(r[3], QStringLiteral("Total Connect Time For Listed Calls:   ") +
                            QString::fromLatin1(c.total));
        EXPECT_EQ(r[4], QStringLiteral("Total Calls Listed:   %1").arg(c.recnos.size()));
        // Stays at 7 for every query, since it counts the table's records, the deleted one
        // included.
        EXPECT_EQ(r[5], QStringLiteral("Total Logged Calls:   7"));
        EXPECT_TRUE(ui.boxes.empty());
    }
    // The query is kept for the next View; a query row without a connect time says so.
    EXPECT_EQ(kept.start, "20250101");
    // On 01/03 there are also Smithson, whose name differs, and the deleted record 7, so one row
    // is left. The words Not Recorded follow the record number directly, and RecnoOfLine still
    // reads such a line as 3.
    d->askQuery = [](tv::LogQuery& q) {
        q = {"20260103", "20260103", "SMITH"};
        return true;
    };
    d->LOGMSGPROC(logctl::View);
    EXPECT_EQ(rows(*d),
              QStringList{QStringLiteral(
                  "01/03/2026\t09:00:00\tsmith Fsmith\t555-smith\tsmith Ltd\t3Not Recorded")});
}

TEST_F(LogViewerTest, AQueryThatCannotRunListsNothingAndSaysWhy) {
    LogAll(kCarry);
    tv::CallLogStore store;
    ASSERT_EQ(store.openLog(), 0);
    tv::CallListing listing(store);
    ASSERT_EQ(listing.start({}), 0);
    EXPECT_EQ(listing.calls().size(), 5u);
    // The start date has seven digits where eight are needed. The listing held five calls from the
    // start before, so this also shows that a failed start clears the old calls and totals instead
    // of leaving them to pass for the new result.
    EXPECT_NE(listing.start({"2026011", "20260112", ""}), 0);
    EXPECT_TRUE(listing.calls().empty());
    EXPECT_EQ(listing.totals().listed, 0);
    EXPECT_FALSE(listing.errorText().empty());
}

TEST_F(LogViewerTest, DeleteRemovesTheSelectedCall) {
    LogAll(kCarry);
    auto d = openDialog();
    d->LOGMSGPROC(logctl::Delete);  // no selection: nothing
    EXPECT_EQ(rows(*d).size(), 5);
    // Row 1 is the fourth call logged, hence index 3 in ReadLog. The record stays in the table
    // with its deleted mark, while a walk along DATE_T no longer meets it.
    select(*d, 1);  // Dunn
    QTest::mouseClick(button(*d, logctl::Delete), Qt::LeftButton);
    EXPECT_EQ(names(*d), (std::vector<std::string>{"Evans", "Clark", "Baker", "Adams"}));
    EXPECT_TRUE(ReadLog()[3].deleted);
    EXPECT_EQ(InTagOrder("DATE_T"), (std::vector<long>{5, 3, 2, 1}));
    // The report is not recomputed; the logged calls count deleted entries anyway.
    EXPECT_EQ(report(*d)[5], QStringLiteral("Total Logged Calls:   5"));
}

TEST_F(LogViewerTest, FlushEmptiesTheLogAndEverythingShown) {
    LogAll(kCarry);
    auto d = openDialog();
    select(*d, 0);
    // Holds one answer, used up by the first Flush. The click further down finds none left and
    // gets Yes.
    ui.answers = {ui::IDNO};
    d->LOGMSGPROC(logctl::Flush);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("Telvora Warning"));
    EXPECT_EQ(ui.boxes[0].flags, ui::MB_ICONHAND | ui::MB_YESNO);
    EXPECT_EQ(rows(*d).size(), 5);
    QTest::mouseClick(button(*d, logctl::Flush), Qt::LeftButton);  // answered Yes
    EXPECT_EQ(rows(*d).size(), 0);
    EXPECT_EQ(d->noteBox()->toPlainText(), QString());
    EXPECT_EQ(d->reportBox()->toPlainText(), QString());
    // ReadLog returns deleted records as well, so an empty result means the records are gone from
    // the table and not just marked.
    EXPECT_TRUE(ReadLog().empty());
    // View afterwards lists nothing; the report shows zero totals and no period.
    d->askQuery = [](tv::LogQuery& q) {
        q = {"20260101", "20261231", ""};
        return true;
    };
    d->LOGMSGPROC(logctl::View);
    EXPECT_EQ(rows(*d).size(), 0);
    // The query asked for all of 2026, yet both dates are blank: with no calls listed there is no
    // first or last date to show.
    EXPECT_EQ(report(*d), (QStringList{
                              QStringLiteral("Period Starting: "),
                              QStringLiteral("Period Ending:  "),
                              QStringLiteral("Connect Time For Selected record:  "),
                              QStringLiteral("Total Connect Time For Listed Calls:   0:00:00"),
                              QStringLiteral("Total Calls Listed:   0"),
                              QStringLiteral("Total Logged Calls:   0"),
                          }));
}

TEST_F(LogViewerTest, FlushIsRefusedWhileAnotherStationHasTheLogOpen) {
    LogAll(kCarry);
    auto d = openDialog();
    const QString before = d->reportBox()->toPlainText();
    // The peer holds the table from a process of its own. Waiting for its "open" line matters,
    // because a Flush tried earlier could succeed. The peer's destructor lets go of the table at
    // the end of the test.
    Peer peer({"hold", QString::fromStdString(LogPath()), "shared"});
    ASSERT_EQ(peer.line(), "open");
    d->LOGMSGPROC(logctl::Flush);
    // The first box is the question, answered Yes, and the second is the refusal. List, report and
    // table have to be as before, so nothing may be cleared until the flush has succeeded.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_TRUE(ui.boxes[1].text.contains(QStringLiteral("not flushed")))
        << ui.boxes[1].text.toStdString();
    EXPECT_TRUE(ui.boxes[1].text.contains(QStringLiteral("in use by another station")));
    EXPECT_EQ(rows(*d).size(), 5);
    EXPECT_EQ(d->reportBox()->toPlainText(), before);
    EXPECT_EQ(ReadLog().size(), 5u);
    // The viewer still works on the old log.
    select(*d, 4);
    EXPECT_EQ(d->noteBox()->toPlainText(), QStringLiteral("about the invoice"));
}

TEST_F(LogViewerTest, CallsAnotherStationLogsShowAtTheNextListing) {
    LogAll(kCarry);
    auto d = openDialog();
    Peer peer({"append", QString::fromStdString(LogPath()), "3", "peer"});
    // The peer writes "done" after its third append, so the listing below cannot run too early.
    ASSERT_EQ(peer.line(), "done");
    d->askQuery = [](tv::LogQuery& q) {
        // The peer stamps its calls with the current time, hence the far end date. They carry no
        // last name and are found under MANUAL DIAL, which keeps the five calls of kCarry out.
        q = {"20260101", "20991231", "MANUAL DIAL"};
        return true;
    };
    d->LOGMSGPROC(logctl::View);
    d->viewer().finishListing();
    ASSERT_EQ(rows(*d).size(), 3);
    QStringList notes;  // calls within one second keep the order they were logged in
    for (int row = 0; row < 3; ++row) {
        select(*d, row);
        notes << d->noteBox()->toPlainText();
    }
    // Newest first gives 3, 2, 1 when the calls end in different seconds, but calls within one
    // second stand in logging order. Sorting the notes makes the check independent of the timing.
    notes.sort();
    EXPECT_EQ(notes,
              (QStringList{QStringLiteral("note of peer-1"), QStringLiteral("note of peer-2"),
                           QStringLiteral("note of peer-3")}));
    EXPECT_EQ(report(*d)[5], QStringLiteral("Total Logged Calls:   8"));
}

TEST_F(LogViewerTest, ALogThatCannotBeUsedShowsEmptyAndSaysWhy) {
    {
        db::Code4 c4;
        // A valid table with a single field takes the log's place: it can be opened but lacks the
        // log's fields. It is closed before the dialog tries it.
        const db::Field4Info f[] = {{"LNAME", 'C', 31, 0}, {nullptr, 0, 0, 0}};
        ASSERT_NE(db::D4CREATE(c4, LogPath(), f, nullptr), nullptr);
        db::D4CLOSE_ALL(c4);
    }
    // Kept to show that a refused file is left untouched, byte for byte, and not replaced by a new
    // log.
    const std::string before = Bytes(LogPath());
    tv::LogDialog d(nullptr, kept);
    EXPECT_FALSE(d.start());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("No Log in use\n")));
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("not a call log")));
    EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("Telvora Information"));
    EXPECT_EQ(d.list()->model()->rowCount(), 0);
    EXPECT_EQ(Bytes(LogPath()), before);
}

// A log too large to read at once shows its first page and reads the rest while idle; a
// delete between pieces neither loses nor repeats a call, also among equal times.
TEST_F(LogViewerTest, ALargeLogIsReadInPieces) {
    // At 0:01 a call, 12000 calls give 12000 seconds, the 3:20:00 expected at the end.
    constexpr int kCalls = 12000;
    {
        tv::CallLogStore store;
        ASSERT_EQ(store.openLog(), 0);
        for (int i = 0; i < kCalls; ++i) {
            // Three calls a second: equal keys straddle the pieces.
            const int s = i / 3;
            char time[16];
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", s / 3600 % 24, s / 60 % 60, s % 60);
            tv::CallEntry e = Call("N" + std::to_string(i), "20260301", time, "0:01");
            ASSERT_EQ(store.append(e), 0);
        }
    }
    // Built directly because openDialog would read the listing to its end. The checks up to the
    // Delete run before any event is processed, so the idle reading has not yet moved past the
    // first page.
    tv::LogDialog d(nullptr, kept);
    ASSERT_TRUE(d.start());
    const int first = d.list()->model()->rowCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, kCalls);
    EXPECT_FALSE(d.viewer().listing().complete());
    select(d, 10);
    d.LOGMSGPROC(logctl::Delete);
    // This wait runs the event loop, without which the idle reading would not go on; it gives up
    // after 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(d.viewer().listing().complete(), 30000);
    const auto& calls = d.viewer().listing().calls();
    ASSERT_EQ(calls.size(), size_t(kCalls - 1));
    // One slot more than there are calls, because record numbers run from 1 to 12000. With 11999
    // calls and no number twice, exactly one record is absent, so none but the deleted call can be
    // lost.
    std::vector<bool> seen(kCalls + 1, false);
    for (const tv::ListedCall& c : calls) {
        ASSERT_FALSE(seen[size_t(c.recno)]) << c.recno << " listed twice";
        seen[size_t(c.recno)] = true;
    }
    // Still 12000, and the full time: the deleted call was counted when the first page was read,
    // and a delete does not take it out of the totals.
    EXPECT_EQ(report(d)[4], QStringLiteral("Total Calls Listed:   %1").arg(kCalls));
    EXPECT_EQ(report(d)[3], QStringLiteral("Total Connect Time For Listed Calls:   3:20:00"));
}

TEST_F(LogViewerTest, HelpAndPrintButtons) {
    LogAll(kCarry);
    auto plain = openDialog();
    // Without a print handler the button is disabled; the second dialog is given one.
    EXPECT_FALSE(button(*plain, logctl::Print)->isEnabled());
    plain->LOGMSGPROC(logctl::Help);
    ASSERT_EQ(ui.helps.size(), 1u);
    EXPECT_EQ(ui.helps[0].context, 2415);
    // Neither start value can pass for the expected 5 rows and row 3, so the checks fail if the
    // handler is not called.
    int printedRows = -1, selected = -2;
    auto d = openDialog([&](QWidget*, const tv::CallListing& l, int row) {
        printedRows = int(l.calls().size());
        selected = row;
    });
    select(*d, 3);
    QTest::mouseClick(button(*d, logctl::Print), Qt::LeftButton);
    EXPECT_EQ(printedRows, 5);
    EXPECT_EQ(selected, 3);
}

TEST_F(LogViewerTest, EveryControlHasAnAccessibleName) {
    auto d = openDialog();
    tv::LogDateDialog date(nullptr, kept, "20260201");
    // The casts give the braced list one element type. The controlId test picks the dialogs' own
    // controls and passes over widgets Qt creates inside them, such as scroll bars; labels are
    // left out because they are text themselves.
    for (QWidget* dialog : {static_cast<QWidget*>(d.get()), static_cast<QWidget*>(&date)})
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (w->property("controlId").isValid() && !qobject_cast<QLabel*>(w)) {
                EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
            }
}

TEST_F(LogViewerTest, ViewLogRunsTheViewerUnlessACallRuns) {
    LogAll(kCarry);
    tv::CallLogCommands commands;
    auto callBox = std::make_unique<QWidget>();
    // A dial box linked to the main window stands for a running call and makes viewLog return
    // without a message.
    app.mainWindowLink.setDialBox(callBox.get());
    commands.viewLog(nullptr);  // ends at once: no dialog waits to be closed
    EXPECT_TRUE(ui.boxes.empty());
    // Destroying the widget is enough to lift the block: the link is not reset by hand, so it has
    // to notice that its box no longer exists.
    callBox.reset();  // the call was saved: its box is gone
    // The second viewLog does not return until its dialog closes. The timer is therefore queued
    // beforehand and fires inside the dialog's event loop, where it finds the dialog among the
    // top-level windows, checks it and presses Ok.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<tv::LogDialog*>(w)) {
                d->viewer().finishListing();
                EXPECT_EQ(d->list()->model()->rowCount(), 5);
                d->LOGMSGPROC(logctl::Ok);
            }
    });
    commands.viewLog(nullptr);
}

// The query's Help button opens the log viewer's topic (which explains the query), as F1
// does through the dialog's help context.
TEST_F(LogViewerTest, LogDateHelpOpensTheLogTopic) {
    tv::LogDateDialog d(nullptr, kept, "20260301");
    EXPECT_EQ(d.property("helpContext").toInt(), logctl::HelpContext);
    d.LOGDATEMSGPROC(logctl::DateHelp);
    ASSERT_EQ(ui.helps.size(), 1u);
    EXPECT_EQ(ui.helps[0].context, 2415);
    EXPECT_EQ(ui.helps[0].command, ui::HelpCommand::Context);
}

TEST_F(LogViewerTest, LogDateStepsByDaysAndRefusesAStartAfterTheEnd) {
    tv::LogDateDialog d(nullptr, kept, "20260301");
    // February 2026 has 28 days, so 30 days before 03/01 is 01/30. This default applies because
    // the kept query is empty.
    EXPECT_EQ(d.form().startText(), QStringLiteral("01/30/2026"));  // today minus 30 days
    EXPECT_EQ(d.form().endText(), QStringLiteral("03/01/2026"));
    struct Step {
        int control;
        const char* start;
        const char* end;
    };
    // The steps build on one another, each row giving both dates after its click. They cross month
    // ends both ways, and twice start and end fall on the same day: on 03/01 after StartForward30
    // and on 01/30 after EndBack30.
    const Step steps[] = {
        {logctl::StartBack, "20260129", "20260301"},
        {logctl::StartForward, "20260130", "20260301"},
        {logctl::StartForward30, "20260301", "20260301"},
        {logctl::StartBack30, "20260130", "20260301"},
        {logctl::EndBack, "20260130", "20260228"},
        {logctl::EndForward, "20260130", "20260301"},
        {logctl::EndBack30, "20260130", "20260130"},
        {logctl::EndForward30, "20260130", "20260301"},
    };
    for (const Step& s : steps) {
        d.LOGDATEMSGPROC(s.control);
        EXPECT_EQ(d.form().start(), s.start) << s.control;
        EXPECT_EQ(d.form().end(), s.end) << s.control;
    }
    d.LOGDATEMSGPROC(logctl::EndBack30);
    d.LOGDATEMSGPROC(logctl::EndBack);  // end 01/29, before the start
    // Shown first, so that isVisible afterwards tells whether the refused Ok left the dialog open.
    d.show();
    d.LOGDATEMSGPROC(logctl::DateOk);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              QStringLiteral("End date must be greater than or equal to start data."));
    EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("Telvora Information"));
    EXPECT_TRUE(d.isVisible());
    // A refused Ok leaves the result empty, which is also how it looks after Cancel.
    EXPECT_EQ(d.result().start, "");
    // Moves the end back to 01/30, equal to the start. A period of one day is accepted, so the
    // next Ok fills the result.
    d.LOGDATEMSGPROC(logctl::EndForward);
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
        if (e->property("controlId").toInt() == logctl::LastName)
            e->setText(QStringLiteral("o'brien"));
    d.LOGDATEMSGPROC(logctl::DateOk);
    EXPECT_EQ(d.result().start, "20260130");
    EXPECT_EQ(d.result().end, "20260130");
    EXPECT_EQ(d.result().name, "O'BRIEN");
}

TEST_F(LogViewerTest, LogDateShowsTheKeptQueryAndCancelKeepsIt) {
    // A kept query takes the place of the 30-day default, although today is given as 03/01/2026.
    kept = {"20250110", "20250220", "SMITH"};
    tv::LogDateDialog d(nullptr, kept, "20260301");
    EXPECT_EQ(d.form().startText(), QStringLiteral("01/10/2025"));
    EXPECT_EQ(d.form().endText(), QStringLiteral("02/20/2025"));
    EXPECT_EQ(d.form().name, QStringLiteral("SMITH"));
    // Moves the start shown to 01/09 so that Cancel has a change to discard; neither the result
    // nor the kept query may take it over.
    d.LOGDATEMSGPROC(logctl::StartBack);
    d.LOGDATEMSGPROC(logctl::DateCancel);
    EXPECT_EQ(d.result().start, "");
    EXPECT_EQ(kept.start, "20250110");
}

TEST_F(LogViewerTest, AFailedAppendSaysSo) {
    {
        db::Code4 c4;
        const db::Field4Info f[] = {{"LNAME", 'C', 31, 0}, {nullptr, 0, 0, 0}};
        ASSERT_NE(db::D4CREATE(c4, LogPath(), f, nullptr), nullptr);
        db::D4CLOSE_ALL(c4);
    }
    std::string why;
    // The append meets a table without the log's fields and fails with a code and a reason. The
    // box puts its own sentence first and the reason below it, so the user learns both that the
    // call was not logged and why.
    const int rc = tv::LogCall(Call("Smith", "20260101", "09:00:00"), &why);
    ASSERT_NE(rc, 0);
    tv::ShowLogCallFailed(nullptr, rc, why);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("Telvora Error"));
    EXPECT_TRUE(ui.boxes[0].text.startsWith(
        QStringLiteral("This call could not be written to the call log.\n")));
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("not a call log")));
}

// The extended search, the deleted records, record information and the clipboard copy in
// the real main window over a real contact file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/main_window.h"
#include "core/command_ids.h"
#include "core/main_children.h"
#include "core/settings.h"
#include "platform/profile.h"
#include "records/deleted_dialog.h"
#include "records/record_info_dialog.h"
#include "records/result_list.h"
#include "records/search_dialog.h"
#include "resources/strings.h"
#include "tests/records/window_fixture.h"
#include "tests/support/frozen_files.h"
#include "tests/support/test_env.h"

namespace {

using testenv::child;
using testenv::FieldOf;
using testenv::Fields;
using testenv::RecordsPeer;

// Controls are found by object name, and the same number differs between dialogs: 108 searches in
// Extended Search but undeletes in Deleted Records, and 109 is Go-To in the one and Remove in the
// other.
QPushButton* button(QWidget* d, int id) {
    return d->findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
}
records::ResultList* rows(QWidget* d) {
    return d->findChild<records::ResultList*>();
}
QString counterText(QWidget* d, int id) {
    return d->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id))->text();
}
// The click runs the whole search before it returns, so callers can check rows, counters and boxes
// on the next line.
void searchFor(QWidget* d, const char* keyword) {
    auto* box = child<QComboBox>(d, "combo103");
    box->setEditText(QString::fromLatin1(keyword));
    button(d, 108)->click();
}

// Positions give the record numbers: Evans 1, Adams 2, Dunn 3, Baker 4, Clark 5. The phone digits
// give the sort order, so a list in file order is easily told from a sorted one. Only Clark has an
// upper-case ACME and a note.
std::vector<Fields> FivePeople() {
    return {{{"LNAME", "Evans"}, {"COMPANY", "Acme"}, {"PHONE", "5"}},
            {{"LNAME", "Adams"}, {"FNAME", "Ann"}, {"COMPANY", "Acme"}, {"PHONE", "1"}},
            {{"LNAME", "Dunn"}, {"COMPANY", "Acme"}, {"PHONE", "4"}},
            {{"LNAME", "Baker"}, {"COMPANY", "Acme"}, {"PHONE", "2"}},
            {{"LNAME", "Clark"}, {"COMPANY", "ACME"}, {"PHONE", "3"}, {"MEMO", "golf"}}};
}

class SearchDialogTest : public testenv::WindowTest {
  protected:
    // Keywords kept from earlier searches would change what the combo box offers, so String0 to
    // String20 are removed. The results are dropped on purpose, as the keys need not be there.
    void SetUp() override {
        for (int i = 0; i < 21; ++i)
            (void)profile::DeletePrivateProfileKey(QStringLiteral("Ext_Search"),
                                                   QStringLiteral("String%1").arg(i),
                                                   QStringLiteral("TVPX.INI"));
    }
};

TEST_F(SearchDialogTest, FindsInOrderDeletesAndGoesToTheCaretRow) {
    start(FivePeople());
    ASSERT_TRUE(run(cmd::Find, [&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Extended Search");
        EXPECT_TRUE(child<QCheckBox>(d, "check114")->isChecked());
        searchFor(d, "acme");
        ASSERT_EQ(rows(d)->count(), 5);
        EXPECT_EQ(rows(d)->item(0)->text(), "Adams, Ann\tAcme\t1");
        EXPECT_EQ(counterText(d, 112), "5");
        // Edit 112 counts the matches and edit 1028 the records looked at. They agree here only
        // because all five records match.
        EXPECT_EQ(counterText(d, 1028), "5");
        EXPECT_TRUE(button(d, 109)->isDefault());
        EXPECT_EQ(button(d, 2)->text(), "E&xit");
        // Delete rows 2 and 4 (Baker, Dunn), then Go-To on the third remaining row (Evans).
        rows(d)->item(1)->setSelected(true);
        rows(d)->item(3)->setSelected(true);
        button(d, 101)->click();
        ASSERT_EQ(rows(d)->count(), 3);
        EXPECT_EQ(counterText(d, 112), "3");
        // The rows left are Adams, Clark and Evans. NoUpdate moves the caret to Evans without
        // selecting it, so Go-To has to follow the caret and not the selection.
        rows(d)->setCurrentRow(2, QItemSelectionModel::NoUpdate);
        button(d, 109)->click();
        EXPECT_FALSE(d->isVisible());
    }));
    // FieldOf reads the file through another engine context, so the marks on Baker and Dunn must
    // have been written and not just set in the open record.
    EXPECT_EQ(FieldOf(path(), 4, "*"), "1");
    EXPECT_EQ(FieldOf(path(), 3, "*"), "1");
    EXPECT_EQ(list().RecordOfRow(list().selectedRow()), 1);  // Evans
}

TEST_F(SearchDialogTest, CaseNotesStopOnFirstAndNothingFound) {
    start(FivePeople());
    ASSERT_TRUE(run(cmd::Find, [&](QWidget* d) {
        child<QCheckBox>(d, "check114")->setChecked(false);
        searchFor(d, "ACME");
        // With check 114 off the case counts, and only Clark's company is written ACME.
        EXPECT_EQ(rows(d)->count(), 1);
        searchFor(d, "golf");
        EXPECT_EQ(counterText(d, 112), "NONE");
        // Select All is greyed when the list has no rows to select.
        EXPECT_FALSE(child<QCheckBox>(d, "check102")->isEnabled());
        // The word golf is only in Clark's note, so the same keyword that just gave NONE finds one
        // record once check 113 adds the notes to the search.
        child<QCheckBox>(d, "check113")->setChecked(true);
        searchFor(d, "golf");
        EXPECT_EQ(rows(d)->count(), 1);
        child<QCheckBox>(d, "check114")->setChecked(true);
        // Check 110 stops at the first match: acme fits all five records when case is ignored, yet
        // one row is listed.
        child<QCheckBox>(d, "check110")->setChecked(true);
        searchFor(d, "acme");
        EXPECT_EQ(rows(d)->count(), 1);
        EXPECT_EQ(counterText(d, 112), "1");
        // An empty keyword brings up a message, unlike a keyword of blanks, which is searched for.
        searchFor(d, "");
        EXPECT_EQ(boxTexts().back(), res::LoadString(3));
        button(d, 2)->click();
    }));
}

TEST_F(SearchDialogTest, AHundredAndFiftyMatchesListAHundredWithThePlusSign) {
    std::vector<Fields> recs;
    for (int i = 0; i < 150; ++i)
        recs.push_back({{"LNAME", "P" + std::to_string(1000 + i)}, {"CITY", "Leeds"}});
    start(recs);
    ASSERT_TRUE(run(cmd::Find, [&](QWidget* d) {
        searchFor(d, "leeds");
        // The list stops at 100 rows and the counter adds a plus sign, but the search itself goes
        // on: edit 1028 still reaches 150.
        EXPECT_EQ(rows(d)->count(), 100);
        EXPECT_EQ(counterText(d, 112), "100 +");
        EXPECT_EQ(boxTexts().back(), res::LoadString(18));
        EXPECT_EQ(counterText(d, 1028), "150");
        button(d, 2)->click();
    }));
}

TEST_F(SearchDialogTest, CancelStopsTheSearchAndTheRightClickWaits) {
    std::vector<Fields> recs;
    for (int i = 0; i < 400; ++i)
        recs.push_back({{"LNAME", "Q" + std::to_string(1000 + i)}});
    start(recs);
    ASSERT_TRUE(run(cmd::Find, [&](QWidget* d) {
        auto* s = static_cast<records::SearchDialog*>(d);
        // Small steps make the search stoppable at a known point: 400 records would take 40 steps
        // of 10, and Cancel in the third leaves 30 records searched.
        s->setStepSize(10);
        int steps = 0;
        s->afterStep = [&] {
            ++steps;
            EXPECT_EQ(button(d, 2)->text(), "Cancel");
            EXPECT_FALSE(button(d, 108)->isEnabled());
            // If this request were obeyed, a modal information dialog would open in the middle of
            // the search.
            s->SEARCHMSGPROC(records::kRecordInfoRequest);  // ignored while searching
            if (steps == 3)
                button(d, 2)->click();  // Cancel
        };
        searchFor(d, "zzz");
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(counterText(d, 1028), "30");
        EXPECT_EQ(counterText(d, 112), "NONE");
        EXPECT_EQ(button(d, 2)->text(), "E&xit");
        // The same button cancels during a search and closes the dialog otherwise, so the first
        // click must leave the dialog open.
        EXPECT_TRUE(d->isVisible());
        // The hook refers to locals of this lambda, so it is taken off before they go out of
        // scope.
        s->afterStep = nullptr;
        button(d, 2)->click();
    }));
}

TEST_F(SearchDialogTest, KeywordsThatFoundSomethingAreOfferedFirstNextTime) {
    start(FivePeople());
    ASSERT_TRUE(run(cmd::Find, [&](QWidget* d) {
        searchFor(d, "adams");
        searchFor(d, "nobody");
        searchFor(d, "baker");
        searchFor(d, "   ");  // blanks: found (every record has blanks) but not remembered
        button(d, 2)->click();
    }));
    ASSERT_TRUE(run(cmd::Find, [&](QWidget* d) {
        auto* box = child<QComboBox>(d, "combo103");
        // Four searches leave two entries: nobody found nothing, and the blanks are not kept. The
        // newest comes first.
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(0), "baker");
        EXPECT_EQ(box->itemText(1), "adams");
        // The last keyword typed is carried over to the next dialog separately from the list, so
        // even the blanks come back in the edit field.
        EXPECT_EQ(box->currentText(), "   ");  // the last keyword
        button(d, 2)->click();
    }));
}

TEST_F(SearchDialogTest, AKeywordTVPXIniRefusesIsReported) {
    start(FivePeople());
    // The keyword has to be stored before the file is frozen, so that the first dialog finds evans
    // in its list already.
    ASSERT_TRUE(tv::WriteSettingString(QStringLiteral("Ext_Search"), QStringLiteral("String0"),
                                       QStringLiteral("evans")));
    const std::filesystem::path ini = testenv::settingsDir() / "TVPX.INI";
    testenv::FrozenFiles frozen({ini});
    if (!frozen.frozen())
        GTEST_SKIP() << "this file system cannot make TVPX.INI read-only";
    ASSERT_TRUE(run(cmd::Find, [&](QWidget* d) {
        searchFor(d, "evans");  // already listed: nothing new to keep
        button(d, 2)->click();
    }));
    // A search that leaves the keyword list unchanged needs no write, so the read-only file causes
    // no message.
    EXPECT_TRUE(boxTexts().empty());
    ASSERT_TRUE(run(cmd::Find, [&](QWidget* d) {
        searchFor(d, "adams");
        button(d, 2)->click();
    }));
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(boxTexts()[0].startsWith("The search keywords were not saved.\n"))
        << boxTexts()[0].toStdString();
    frozen.thaw();
    // The refused save has left the old entry in place: the newer adams has not taken over
    // String0.
    EXPECT_EQ(
        profile::GetPrivateProfileString(QStringLiteral("Ext_Search"), QStringLiteral("String0"),
                                         {}, 80, QStringLiteral("TVPX.INI")),
        "evans");
}

TEST_F(SearchDialogTest, DeleteLeavesARecordAnotherUserEdits) {
    start(FivePeople());
    // The lock is held by a separate process, as it would be for another user. The peer lives
    // until the end of the test, so record 2 stays locked during the delete.
    RecordsPeer peer(path());
    ASSERT_EQ(peer.ask("hold 2"), "held");  // Adams
    ASSERT_TRUE(run(cmd::Find, [&](QWidget* d) {
        searchFor(d, "acme");
        child<QCheckBox>(d, "check102")->click();  // Select All
        button(d, 101)->click();
        // A locked record does not stop the others: four of the five selected rows go, and Adams
        // stays listed with a message.
        ASSERT_EQ(rows(d)->count(), 1);
        EXPECT_EQ(rows(d)->item(0)->text(), "Adams, Ann\tAcme\t1");
        EXPECT_EQ(boxTexts().back(), res::LoadString(57));
        button(d, 2)->click();
    }));
    EXPECT_EQ(peer.ask("deleted 2"), "0");
    // The peer reads the mark through its own open file, which shows that the delete reached other
    // users.
    EXPECT_EQ(peer.ask("deleted 1"), "1");
}

TEST_F(SearchDialogTest, RightClickShowsTheRecordInformationOfThatRow) {
    start(FivePeople());
    // The main window has Evans, record 1, selected, while the click below lands on Baker. Seeing
    // record 4 proves that the information follows the clicked row.
    selectRecord(1);  // Evans in the list
    ASSERT_TRUE(run(cmd::Find, [&](QWidget* d) {
        searchFor(d, "acme");
        // The timer is set before the click because mouseClick does not return until the
        // information dialog closes. The lambda runs inside that dialog's event loop, checks it
        // and closes it.
        QTimer::singleShot(0, [&] {
            QWidget* info = QApplication::activeModalWidget();
            ASSERT_NE(info, d);
            const QString place = child<QLabel>(info, "static1009")->text();
            EXPECT_TRUE(place.startsWith("Record No: 4\nTotal Records: 5\nData file: "))
                << place.toStdString();
            // Baker has no title and no first name: the empty title leaves a bare line, and the
            // empty first name leaves the blank before Baker.
            EXPECT_TRUE(child<QLabel>(info, "static1003")->text().startsWith("\n Baker\nAcme\n"));
            button(info, 1)->click();
        });
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list widget.
        const QRect r = rows(d)->visualItemRect(rows(d)->item(1));
        QTest::mouseClick(rows(d)->viewport(), Qt::RightButton, {}, r.center());
        button(d, 2)->click();
    }));
}

class DeletedDialogTest : public testenv::WindowTest {};

TEST_F(DeletedDialogTest, UnDeleteBringsRecordsBackInTheirSortPlaces) {
    std::vector<Fields> recs = FivePeople();
    for (Fields& f : recs)
        f["*"] = "1";
    // Alive is record 6 and the only one not marked, so the main list starts with a single row.
    recs.push_back({{"LNAME", "Alive"}});
    start(recs);
    ASSERT_EQ(list().rowCount(), 1);
    ASSERT_TRUE(run(cmd::DeletedRecords, [&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Deleted Records");
        ASSERT_EQ(rows(d)->count(), 5);
        EXPECT_EQ(child<QLabel>(d, "static112")->text(), "5");
        EXPECT_EQ(rows(d)->item(0)->text(), "Adams, Ann\tAcme\t1");
        rows(d)->item(1)->setSelected(true);  // Baker
        rows(d)->item(3)->setSelected(true);  // Dunn
        button(d, 108)->click();
        ASSERT_EQ(rows(d)->count(), 3);
        EXPECT_EQ(child<QLabel>(d, "static112")->text(), "3");
        // Taking out Baker and Dunn moved Evans from row 4 to row 2. The row must still lead to
        // record 1, or another record would be brought back.
        rows(d)->item(2)->setSelected(true);  // Evans: still its own record
        button(d, 108)->click();
        button(d, 2)->click();
    }));
    EXPECT_EQ(FieldOf(path(), 4, "*"), "0");
    EXPECT_EQ(FieldOf(path(), 3, "*"), "0");
    EXPECT_EQ(FieldOf(path(), 1, "*"), "0");
    EXPECT_EQ(FieldOf(path(), 2, "*"), "1");
    ASSERT_EQ(list().rowCount(), 4);
    // Restored records go to their sorted places and not to the end, so the record numbers read 6,
    // 4, 3, 1.
    EXPECT_EQ(list().RecordOfRow(0), 6);  // Alive, Baker, Dunn, Evans
    EXPECT_EQ(list().RecordOfRow(1), 4);
    EXPECT_EQ(list().RecordOfRow(2), 3);
    EXPECT_EQ(list().RecordOfRow(3), 1);
}

TEST_F(DeletedDialogTest, AHundredAndOneDeletedRecordsShowThePlusSignAndRemoveTakesAll) {
    std::vector<Fields> recs;
    for (int i = 0; i < 150; ++i)
        recs.push_back({{"LNAME", "D" + std::to_string(1000 + i)}, {"*", "1"}});
    recs.push_back({{"LNAME", "Alive"}});
    start(recs);
    ASSERT_TRUE(run(cmd::DeletedRecords, [&](QWidget* d) {
        // This list stops at 101 rows, one more than the search list, and shows the plus sign in
        // the same way.
        EXPECT_EQ(rows(d)->count(), 101);
        EXPECT_EQ(child<QLabel>(d, "static112")->text(), "101 +");
        EXPECT_EQ(boxTexts().back(), res::LoadString(19));
        button(d, 109)->click();  // Remove, Yes: every deleted record, not only the listed
        EXPECT_EQ(rows(d)->count(), 0);
        button(d, 2)->click();
    }));
    // Remove also took the 49 marked records that were not listed, leaving only Alive.
    EXPECT_EQ(app.contactFile.Count(), 1u);
    EXPECT_EQ(list().rowCount(), 1);
}

TEST_F(DeletedDialogTest, RemoveNeedsTheFileToItselfThenPacks) {
    std::vector<Fields> recs = FivePeople();
    recs[1]["*"] = "1";
    recs[3]["*"] = "1";
    start(recs);
    {
        // The peer lives only in this block. Its destructor ends the process, which frees the file
        // for the second try below.
        RecordsPeer peer(path());
        ASSERT_TRUE(peer.ready());
        ASSERT_TRUE(run(cmd::DeletedRecords, [&](QWidget* d) {
            button(d, 109)->click();
            EXPECT_EQ(boxTexts().back(), res::LoadString(52));
            EXPECT_EQ(rows(d)->count(), 2);
            button(d, 2)->click();
        }));
        // The refused Remove must leave the file as it was, with both marked records still
        // counted.
        EXPECT_EQ(peer.ask("count"), "5");
    }
    ASSERT_TRUE(run(cmd::DeletedRecords, [&](QWidget* d) {
        // The queued No answers only the next box, so the first click changes nothing and the
        // second one removes.
        ui.answers.push_back(ui::IDNO);
        button(d, 109)->click();
        EXPECT_EQ(boxTexts().back(), res::LoadString(17));
        EXPECT_EQ(rows(d)->count(), 2);
        button(d, 109)->click();  // Yes this time
        EXPECT_EQ(rows(d)->count(), 0);
        EXPECT_EQ(child<QLabel>(d, "static112")->text(), "0");
        button(d, 2)->click();
    }));
    EXPECT_EQ(app.contactFile.Count(), 3u);
    // Packing needs exclusive use, and this setting must be off again afterwards. The new peer
    // then checks it from outside by opening the file shared.
    EXPECT_FALSE(app.contactFile.code().exclusive);
    RecordsPeer after(path());
    EXPECT_TRUE(after.ready());  // shared again
    EXPECT_EQ(list().rowCount(), 3);
}

// The file went while the user was asked whether to remove (moved away meanwhile): the pack
// works on the open file, but it cannot be opened shared again. The user is told (string
// 50) and the window shows no file.
TEST_F(DeletedDialogTest, AFileThatCannotBeOpenedAgainAfterRemovingLeavesNoFileOpen) {
    std::vector<Fields> recs = FivePeople();
    recs[1]["*"] = "1";
    start(recs);
    const std::filesystem::path moved = path().parent_path() / "MOVED.DBF";
    ui.whileShown = [&](const testenv::ShownBox& box) {
        // The files are moved only while the question, string 17, is on screen, which is after the
        // dialog has opened and before the pack starts.
        if (box.text != res::LoadString(17))
            return;
        // Index and memo file move together with the table so that FieldOf can open the moved set
        // later. Renaming leaves the files already open usable, which lets the pack go on.
        for (const char* ext : {".DBF", ".MDX", ".DBT"}) {
            auto from = path();
            auto to = moved;
            if (std::filesystem::exists(from.replace_extension(ext)))
                std::filesystem::rename(from, to.replace_extension(ext));
        }
    };
    ASSERT_TRUE(run(cmd::DeletedRecords, [&](QWidget* d) {
        // Boxes shown earlier are dropped so that the comparison below sees just the question and
        // the failure message, in that order.
        ui.boxes.clear();
        button(d, 109)->click();
        ui.whileShown = nullptr;
        EXPECT_EQ(boxTexts(), (std::vector<QString>{res::LoadString(17), res::LoadString(50)}));
        button(d, 2)->click();
    }));
    EXPECT_EQ(app.contactFile.data(), nullptr);
    EXPECT_TRUE(app.contactFile.readOnly);  // the writing commands greyed
    EXPECT_EQ(list().rowCount(), 0);
    EXPECT_EQ(app.statusText, tv::RestingStatusText(0));
    EXPECT_EQ(FieldOf(moved, 1, "LNAME"), "Evans");  // packed: Adams is gone
    // Dunn was record 3 and moved up to 2 when Adams was packed away, so the pack did reach the
    // moved file.
    EXPECT_EQ(FieldOf(moved, 2, "LNAME"), "Dunn");
}

class InfoClipboardTest : public testenv::WindowTest {};

TEST_F(InfoClipboardTest, RecordInformationAndTheClipboardTextOfTheSelectedRow) {
    start({{{"LNAME", "Smith"},
            {"FNAME", "J"},
            {"TITLE", "Dr."},
            {"CITY", "Springfield"},
            {"STATE", "IL"},
            {"PHONE", "555"},
            {"ISMEMO", "T"},
            {"MEMO", "n"}}});
    selectRecord(1);
    ASSERT_TRUE(run(cmd::RecordInfo, [&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Record Information");
        const QString place = child<QLabel>(d, "static1009")->text();
        EXPECT_TRUE(place.startsWith("Record No: 1\nTotal Records: 1\nData file: " +
                                     QString::fromStdString(path().string())));
        EXPECT_TRUE(place.endsWith("\tMode: Read/Write"));
        // Empty fields keep their lines: three bare lines between the name and Springfield stand
        // for fields not filled in. The closing Yes belongs to a record that has ISMEMO set to T
        // and a note.
        EXPECT_EQ(child<QLabel>(d, "static1003")->text(),
                  "Dr.\nJ Smith\n\n\n\nSpringfield\nIL\n\n555\n\n\n\n\n\nYes\n");
        EXPECT_TRUE(child<QLabel>(d, "static1016")->text().contains("Telvora Count: "));
        button(d, 1)->click();
    }));
    ASSERT_TRUE(window->WNDPROC(cmd::Copy, 0));
    // Unlike the dialog text, the clipboard text has no lines for empty fields, joins city and
    // state with a comma and labels the phone number.
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard),
              "Smith\nDr.\nSpringfield,IL\nPhone Buss: 555\n");
}

// A record gone from the file (another user's pack) is reported, not shown with empty fields.
TEST_F(InfoClipboardTest, ARecordThatCannotBeReadIsReportedNotShownEmpty) {
    start({{{"LNAME", "Smith"}}});
    QTimer guard;
    // If the dialog did open, it would wait for a user and hang the test. This timer looks every 5
    // ms, notes a modal dialog and closes it, so a failure shows up in the check of shown.
    guard.setInterval(5);
    bool shown = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            d->reject();
        }
    });
    guard.start();
    // The file holds one record, so asking for record 2 stands for a row whose record has gone.
    // The call must return 0 after a single message.
    EXPECT_EQ(records::ShowRecordInformation(app, window.get(), 2), 0);
    EXPECT_FALSE(shown);
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(boxTexts()[0].startsWith("The record could not be read.\n"))
        << boxTexts()[0].toStdString();
}

}  // namespace

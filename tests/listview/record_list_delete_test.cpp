// Deleting the selected record: the lock probe against another process, the confirmation,
// and the list refilled in place.
#include <filesystem>

#include "core/contact_record.h"
#include "tests/listview/list_fixture.h"
#include "tests/support/frozen_files.h"

namespace listtest {
namespace {

const QString kInfo = QStringLiteral("Telvora Information");

// Moves the current record of the handle it is given, which the list shares. False can also mean
// that the record could not be reached.
bool IsDeletedInFile(db::Data4* d, long recno) {
    return db::D4GO(d, recno) == 0 && db::D4DELETED(d);
}

class DeleteTest : public NameOrderFixture {
  protected:
    // With 200 records and 20 rows there is always a record below the page to fill the gap a
    // delete leaves.
    void SetUp() override { openPeople(200); }
};

TEST_F(DeleteTest, ConfirmedDeleteMovesTheRowsBelowUpAndKeepsTheRowIndex) {
    list_->selectRow(5);
    const long rec = order_[5];
    ui_.answers = {ui::IDOK};
    key(Qt::Key_Delete);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    // Record numbers start at 1 and people_ at 0, so record 1 is people_[0].
    const Person& p = people_[rec - 1];
    EXPECT_EQ(ui_.boxes[0].text,
              QString::fromStdString("Delete this record!\n__________________\n" + p.first + " " +
                                     p.last + "\n" + p.phone + "\n" + p.company + "\n"));
    EXPECT_EQ(ui_.boxes[0].caption, kInfo);
    EXPECT_EQ(ui_.boxes[0].flags, ui::MB_OKCANCEL | ui::MB_ICONSTOP);

    // Without index 5, row 5 should show order_[6] and the bottom row order_[20], while rows 0 to
    // 4 stay as they were.
    std::vector<long> live = order_;
    live.erase(live.begin() + 5);
    EXPECT_EQ(shown(), slice(live, 0, 20));  // one more record read at the bottom
    EXPECT_EQ(list_->selectedRow(), 5);
    EXPECT_TRUE(IsDeletedInFile(app_->contactFile.data(), rec));
    ASSERT_GE(ui_.cursors.size(), 2u);
    EXPECT_EQ(ui_.cursors.back(), ui::Cursor::Arrow);
}

// The helper has to lock the record before it can delete it, and a failure there fails the test,
// so the last call proves that no lock was left behind.
TEST_F(DeleteTest, CancelLeavesEverythingAsItWas) {
    list_->selectRow(2);
    ui_.answers = {ui::IDCANCEL};
    list_->DeleteSelectedRecord();
    EXPECT_EQ(shown(), slice(order_, 0, 20));
    EXPECT_FALSE(IsDeletedInFile(app_->contactFile.data(), order_[2]));
    // The probe's lock was released: another process can take the record now.
    deleteByOtherProcess(order_[2]);
}

TEST_F(DeleteTest, ARecordLockedByAnotherProcessIsNotDeleted) {
    holdLockByOtherProcess(order_[3]);
    list_->selectRow(3);
    list_->DeleteSelectedRecord();
    // A single box means the lock was found before any confirmation was asked for.
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text,
              QStringLiteral("This record is locked by another user!\nUnable to delete."));
    EXPECT_EQ(ui_.boxes[0].flags, ui::MB_OK | ui::MB_ICONINFORMATION);
    releaseOtherLock();
    EXPECT_FALSE(IsDeletedInFile(app_->contactFile.data(), order_[3]));
    EXPECT_EQ(shown(), slice(order_, 0, 20));
}

// The file turns read-only after the list showed it: the confirmed delete is refused by
// the file, the row stays, and the user is told the record was not deleted.
TEST_F(DeleteTest, ADeleteTheFileRefusesKeepsTheRowAndSaysSo) {
    namespace fs = std::filesystem;
    const fs::path dbf = path_;
    fs::path mdx = dbf;
    mdx.replace_extension(".MDX");
    // Data file and index are frozen together, so neither can take the change.
    testenv::FrozenFiles frozen({dbf, mdx});
    if (!frozen.frozen())
        GTEST_SKIP() << "chattr +i is not available here";
    list_->selectRow(4);
    ui_.answers = {ui::IDOK};
    list_->DeleteSelectedRecord();
    // Box 0 is the confirmation, answered with OK; box 1 reports the refusal.
    ASSERT_EQ(ui_.boxes.size(), 2u);
    // Only the first line is compared; the text after it is left open.
    EXPECT_TRUE(ui_.boxes[1].text.startsWith(QStringLiteral("The record was not deleted.\n")))
        << ui_.boxes[1].text.toStdString();
    EXPECT_EQ(ui_.boxes[1].caption, QStringLiteral("Telvora Error"));
    EXPECT_EQ(shown(), slice(order_, 0, 20));
    EXPECT_EQ(list_->selectedRow(), 4);
    frozen.thaw();
    EXPECT_FALSE(IsDeletedInFile(app_->contactFile.data(), order_[4]));
    EXPECT_EQ(ui_.cursors.back(), ui::Cursor::Arrow);
}

// Two routes to the same command: the key stays silent without a selection, while the direct call
// reports it. The one box counted at the end comes from the call.
TEST_F(DeleteTest, WithoutSelectionTheCommandSaysSoAndTheKeyDoesNothing) {
    key(Qt::Key_Delete);
    EXPECT_TRUE(ui_.boxes.empty());
    list_->DeleteSelectedRecord();
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, QStringLiteral("No Record Selected"));
    EXPECT_EQ(ui_.boxes[0].caption, kInfo);
}

// The box is never shown; being registered as the dial box is enough to block the delete before
// any question is asked.
TEST_F(DeleteTest, NothingHappensWhileACallIsInProgress) {
    QWidget callBox;
    app_->mainWindowLink.setDialBox(&callBox);
    list_->selectRow(1);
    list_->DeleteSelectedRecord();
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_FALSE(IsDeletedInFile(app_->contactFile.data(), order_[1]));
}

TEST_F(DeleteTest, NothingHappensOnAFileOpenedReadOnly) {
    // Set after open(), so the file itself is still writable and the flag alone has to stop the
    // delete.
    app_->contactFile.readOnly = true;
    list_->selectRow(1);
    key(Qt::Key_Delete);
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_EQ(shown(), slice(order_, 0, 20));
}

class SmallDeleteTest : public ListFixture {};

// No answers are scripted, so the deletes rely on the default answer of ui_ letting them go ahead.
// Deleting row 2 of 3 leaves no row at that index, so the selection falls back to row 1. Deleting
// row 0 twice then empties the list, and the selection becomes -1.
TEST_F(SmallDeleteTest, DeletingInAListThatFitsSelectsThePreviousRowAndTheLastLeavesItEmpty) {
    const auto people = MakePeople(3);
    const auto order = NameOrder(people);
    open(people, "NAME_T", 20);
    list_->selectRow(2);
    list_->DeleteSelectedRecord();
    EXPECT_EQ(shown(), slice(order, 0, 2));
    EXPECT_EQ(list_->selectedRow(), 1);
    list_->selectRow(0);
    list_->DeleteSelectedRecord();
    list_->selectRow(0);
    list_->DeleteSelectedRecord();
    EXPECT_EQ(list_->rowCount(), 0);
    EXPECT_EQ(list_->selectedRow(), -1);
}

}  // namespace
}  // namespace listtest

// The add, edit and notes dialogs in the real main window over a real contact file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/main_window.h"
#include "core/command_ids.h"
#include "core/data_file_lifecycle.h"
#include "core/main_children.h"
#include "records/add_record_dialog.h"
#include "records/ansi_input.h"
#include "records/edit_record_dialog.h"
#include "records/note_dialog.h"
#include "records/record_form_widget.h"
#include "resources/strings.h"
#include "tests/records/window_fixture.h"

namespace {

using testenv::child;
using testenv::FieldOf;
using testenv::RecordsPeer;

// Finds a box by its object name, "edit" and the control id, as in "edit102". An unknown id gives
// null, which the callers here use unchecked.
QLineEdit* edit(QWidget* d, int id) {
    return d->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
}
QPushButton* button(QWidget* d, int id) {
    return d->findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
}
// Gives the dialog the focus so that focus changes happen as a user makes them.
void activate(QWidget* d) {
    // The events have to be processed before a test goes on: until the window is active, its boxes
    // don't really gain or lose the focus, and the rules tied to leaving a box would not run.
    d->activateWindow();
    QApplication::setActiveWindow(d);
    QApplication::processEvents();
}
// Sends real key events, unlike setText, and adds to what the box already holds. Taking the focus
// also makes the previous box lose it, which applies that box's case rule.
void typeInto(QWidget* d, int id, const char* text) {
    QLineEdit* e = edit(d, id);
    e->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(e, QString::fromUtf8(text));
}

class AddDialogTest : public testenv::WindowTest {};

TEST_F(AddDialogTest, CaseRulesOnLeavingABoxAndOnSaveWithEnter) {
    // Records are numbered from 1, so with one contact in the file the new entry becomes record 2.
    start({{{"LNAME", "Zed"}}});
    bool checked = false;
    ASSERT_TRUE(run(cmd::AddRecord, [&](QWidget* d) {
        activate(d);
        EXPECT_EQ(d->windowTitle(), "Add Record");
        typeInto(d, 102, "SMITH");
        edit(d, 104)->setFocus();  // leaving Last Name
        QApplication::processEvents();
        EXPECT_EQ(edit(d, 102)->text(), "Smith");
        typeInto(d, 104, "mary ann");
        typeInto(d, 114, "ny");
        typeInto(d, 110, "main street");
        typeInto(d, 112, "new york");
        // Enter saves with the focus still in City: its rule applies too.
        QTest::keyClick(edit(d, 112), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(edit(d, 102)->text(), "");  // the form is empty for the next entry
        EXPECT_TRUE(button(d, 144)->isEnabled());
        // Proves that the callback ran to this point; otherwise its checks could be skipped
        // without a failure.
        checked = true;
        button(d, 2)->click();
    }));
    ASSERT_TRUE(checked);
    // The rules differ by field. Names and City capitalise each word and lower the rest ("SMITH"
    // to "Smith", "new york" to "New York"), State is all capitals, and Address changes only its
    // first letter ("Main street").
    EXPECT_EQ(FieldOf(path(), 2, "LNAME"), "Smith");
    EXPECT_EQ(FieldOf(path(), 2, "FNAME"), "Mary Ann");
    EXPECT_EQ(FieldOf(path(), 2, "STATE"), "NY");
    EXPECT_EQ(FieldOf(path(), 2, "ADDRESS"), "Main street");
    EXPECT_EQ(FieldOf(path(), 2, "CITY"), "New York");
    EXPECT_EQ(FieldOf(path(), 2, "ISMEMO"), "F");
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(AddDialogTest, IgnoreCaseKeepsTypingAndIsRemembered) {
    start({});
    ASSERT_TRUE(run(cmd::AddRecord, [&](QWidget* d) {
        activate(d);
        child<QCheckBox>(d, "check145")->click();
        typeInto(d, 102, "SMITH");
        edit(d, 104)->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(edit(d, 102)->text(), "SMITH");
        // Button 1 saves and button 2 leaves. The save follows at once, so it must respect the
        // tick as well.
        button(d, 1)->click();
        button(d, 2)->click();
    }));
    EXPECT_EQ(FieldOf(path(), 1, "LNAME"), "SMITH");
    ASSERT_TRUE(run(cmd::AddRecord, [&](QWidget* d) {
        // A new dialog opens with the box already ticked, so the setting is kept outside the
        // dialog.
        EXPECT_TRUE(child<QCheckBox>(d, "check145")->isChecked());
        button(d, 2)->click();
    }));
}

TEST_F(AddDialogTest, RequiredFieldsNoteFlagDittoAndTheUnsavedQuestion) {
    start({{{"LNAME", "Zed"}, {"COMPANY", "Last Co"}, {"MEMO", "zed's note"}}});
    ASSERT_TRUE(run(cmd::AddRecord, [&](QWidget* d) {
        activate(d);
        typeInto(d, 112, "Leeds");
        // City alone is not enough to save. The later save succeeds with Company filled and Last
        // Name still empty, so either of the two will do.
        button(d, 1)->click();
        EXPECT_EQ(boxTexts().back(), res::LoadString(3));
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_TRUE(edit(d, 102)->hasFocus());
        EXPECT_EQ(edit(d, 112)->text(), "Leeds");  // the boxes keep what was typed
        typeInto(d, 106, "acme");
        d->findChild<records::NoteEdit*>("edit140")->setPlainText("x");
        button(d, 1)->click();
        EXPECT_TRUE(button(d, 144)->isEnabled());  // once after a save
        button(d, 144)->click();                   // Ditto: the last record of the name order
        EXPECT_FALSE(button(d, 144)->isEnabled());
        // Ditto follows the name order, not the order of entry: the record just saved has an empty
        // last name and sorts before "Zed".
        EXPECT_EQ(edit(d, 102)->text(), "Zed");
        EXPECT_EQ(d->findChild<records::NoteEdit*>("edit140")->note(), "zed's note");
        // The answer is queued before the click because the question is asked and answered inside
        // it.
        ui.answers.push_back(ui::IDNO);
        button(d, 2)->click();  // unsaved: No keeps the dialog
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(boxTexts().back(), "Entry has not been saved \nIgnore this entry!");
        ui.answers.push_back(ui::IDYES);
        button(d, 2)->click();
    }));
    EXPECT_EQ(FieldOf(path(), 2, "COMPANY"), "Acme");
    EXPECT_EQ(FieldOf(path(), 2, "LNAME"), "");
    EXPECT_EQ(FieldOf(path(), 2, "MEMO"), "x");
    // A note of one character is stored, but the flag stays F; a longer note sets it to T.
    EXPECT_EQ(FieldOf(path(), 2, "ISMEMO"), "F");
    EXPECT_EQ(FieldOf(path(), 2, "CITY"), "Leeds");
    // FieldOf returns this text for a record that doesn't exist, so the file still ends at record
    // 2.
    EXPECT_EQ(FieldOf(path(), 3, "LNAME"), "<no record>");  // the ditto was not saved
}

TEST_F(AddDialogTest, ARefusedAppendKeepsTheFormAndSaysSo) {
    start({{{"LNAME", "Zed"}}});
    app.contactFile.readOnly = true;  // the file is as good as read-only for the dialog
    // Built directly instead of through run, because the store is closed and reopened while the
    // dialog is up.
    records::AddRecordDialog d(app, &list(), window.get());
    d.show();
    // Make the write fail for real: the store's handle opens the file read-only.
    tv::ShutdownContactFile();
    // The order matters: the engine is started again after the shutdown, and the read-only flag is
    // set before open, which is when it takes effect.
    tv::EngineInit();
    app.contactFile.code().readOnly = 1;
    ASSERT_EQ(app.contactFile.open(path().string()), 0);
    d.form().edit(102)->setText(QStringLiteral("Jones"));
    // Passes the id of the save button straight to the dialog's handler.
    d.ADDRECMSGPROC(1);
    // A successful save empties the form; after a failed one the typed name has to stay so that
    // the user can try again.
    EXPECT_EQ(d.form().edit(102)->text(), "Jones");
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_TRUE(ui.boxes.back().text.startsWith("The contact was not added."));
    EXPECT_EQ(FieldOf(path(), 2, "LNAME"), "<no record>");
}

class EditDialogTest : public testenv::WindowTest {};

TEST_F(EditDialogTest, EditSavesUnderTheLockWithTheRequiredFields) {
    start({{{"LNAME", "Adams"}, {"PHONE", "555"}, {"PREFIX", "9,"}, {"SUFFIX", "\x02"}}});
    selectRecord(1);
    ASSERT_TRUE(run(cmd::EditRecord, [&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Edit Record");
        EXPECT_EQ(child<QGroupBox>(d, "group120")->title(), "Edit Record");
        EXPECT_FALSE(button(d, 144)->isVisible());
        EXPECT_EQ(child<QComboBox>(d, "combo118")->currentIndex(), -1);  // "9," is no item
        // The suffix byte \x02 shows as the item at index 2, whereas the prefix is literal text
        // that matches no item.
        EXPECT_EQ(child<QComboBox>(d, "combo131")->currentIndex(), 2);
        RecordsPeer peer(path());
        // The peer acts as a second user. Its "busy" shows that the record is locked from the
        // moment the dialog opens, not just during the save.
        EXPECT_EQ(peer.ask("hold 1"), "busy");
        edit(d, 108)->clear();
        button(d, 1)->click();  // editing needs Business Ph.
        EXPECT_EQ(boxTexts().back(), res::LoadString(3));
        // A refused save leaves the dialog open, so the number can be corrected and saved in the
        // same session.
        EXPECT_TRUE(d->isVisible());
        edit(d, 108)->setText("556");
        edit(d, 112)->setText("york");  // no case rule in the edit dialog
        button(d, 1)->click();
        EXPECT_FALSE(d->isVisible());
        // Saving closes the dialog and gives up the lock, so the peer can now take the record.
        EXPECT_EQ(peer.ask("hold 1"), "held");
    }));
    EXPECT_EQ(FieldOf(path(), 1, "PHONE"), "556");
    EXPECT_EQ(FieldOf(path(), 1, "CITY"), "york");
    // The combo had no current item, and saving must not turn that into an empty prefix.
    EXPECT_EQ(FieldOf(path(), 1, "PREFIX"), "9,");  // the literal prefix stays
    EXPECT_EQ(FieldOf(path(), 1, "SUFFIX"), "\x02");
}

// Enter on a focused button presses that button: on Exit it leaves without saving, on
// Help it opens the topic; Enter in a field saves.
TEST_F(EditDialogTest, EnterPressesTheFocusedButton) {
    start({{{"LNAME", "Adams"}, {"PHONE", "555"}}});
    selectRecord(1);
    ASSERT_TRUE(run(cmd::EditRecord, [&](QWidget* d) {
        edit(d, 108)->setText("556");
        QTest::keyClick(button(d, 119), Qt::Key_Return);
        // Help leaves the dialog open and saves nothing. If Enter had meant Save here, the dialog
        // would have closed.
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(button(d, 2), Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
    }));
    // 556 was typed but never saved, and leaving through Exit drops it.
    EXPECT_EQ(FieldOf(path(), 1, "PHONE"), "555");
    ASSERT_TRUE(run(cmd::EditRecord, [&](QWidget* d) {
        edit(d, 108)->setText("557");
        QTest::keyClick(edit(d, 108), Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
    }));
    EXPECT_EQ(FieldOf(path(), 1, "PHONE"), "557");
}

TEST_F(EditDialogTest, ARecordAnotherUserHoldsOrDeletedIsViewOnly) {
    start({{{"LNAME", "Adams"}, {"PHONE", "1"}}, {{"LNAME", "Baker"}, {"PHONE", "2"}}});
    RecordsPeer peer(path());
    // The peer takes the lock before the dialog opens, so the dialog is the one that finds the
    // record busy.
    ASSERT_EQ(peer.ask("hold 1"), "held");
    selectRecord(1);
    ASSERT_TRUE(run(cmd::EditRecord, [&](QWidget* d) {
        EXPECT_EQ(boxTexts().back(), res::LoadString(22));
        // The dialog still opens and shows the data, but with saving disabled and the boxes
        // read-only.
        EXPECT_FALSE(button(d, 1)->isEnabled());
        EXPECT_TRUE(edit(d, 102)->isReadOnly());
        EXPECT_EQ(edit(d, 102)->text(), "Adams");
        button(d, 2)->click();
    }));
    // The notes dialog says the same and offers no Save.
    ASSERT_TRUE(run(cmd::AttachNote, [&](QWidget* d) {
        EXPECT_EQ(boxTexts().back(), res::LoadString(22));
        EXPECT_FALSE(button(d, 9104)->isEnabled());
        EXPECT_TRUE(d->findChild<records::NoteEdit*>("edit9103")->isReadOnly());
        button(d, 2)->click();
    }));
    EXPECT_EQ(peer.ask("release"), "released");
    selectRecord(2);
    // The row is selected first and deleted afterwards, so the list still offers a record that is
    // gone by the time the dialog reads it.
    ASSERT_EQ(peer.ask("delete 2"), "ok");  // after the list showed it
    ASSERT_TRUE(run(cmd::EditRecord, [&](QWidget* d) {
        EXPECT_TRUE(boxTexts().back().startsWith("This record was deleted by another user."));
        EXPECT_FALSE(button(d, 1)->isEnabled());
        button(d, 2)->click();
    }));
    // The peer can lock the record after the dialog has closed, so viewing a deleted record leaves
    // no lock behind.
    EXPECT_EQ(peer.ask("hold 2"), "held");
}

TEST_F(EditDialogTest, NoteDialogSavesNoteAndFlagAndSelectsTheRowAgain) {
    start({{{"LNAME", "Adams"}, {"FNAME", "Ann"}, {"COMPANY", "Acme <b>"}, {"PHONE", "1"}},
           {{"LNAME", "Baker"}, {"PHONE", "2"}}});
    selectRecord(2);
    // Remembered because saving the note refreshes the list, and the same row must be selected
    // afterwards.
    const int row = list().selectedRow();
    ASSERT_TRUE(run(cmd::AttachNote, [&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Attach Note");
        auto* owner = child<QLabel>(d, "static9102");
        // The label is first and last name, company, then phone. Empty parts keep their place: no
        // first name leaves the leading blank, and no company leaves an empty line.
        EXPECT_EQ(owner->text(), " Baker\n\n2");
        // Plain text keeps a company such as "Acme <b>" from being read as markup; the second half
        // of the test relies on it.
        EXPECT_EQ(owner->textFormat(), Qt::PlainText);
        d->findChild<records::NoteEdit*>("edit9103")->setPlainText("call back\nsoon");
        button(d, 9104)->click();
    }));
    // The editor's single LF is stored as CR LF.
    EXPECT_EQ(FieldOf(path(), 2, "MEMO"), "call back\r\nsoon");
    EXPECT_EQ(FieldOf(path(), 2, "ISMEMO"), "T");
    EXPECT_EQ(list().selectedRow(), row);
    selectRecord(1);
    ASSERT_TRUE(run(cmd::AttachNote, [&](QWidget* d) {
        EXPECT_EQ(child<QLabel>(d, "static9102")->text(), "Ann Adams\nAcme <b>\n1");
        d->findChild<records::NoteEdit*>("edit9103")->setPlainText("y");
        button(d, 9104)->click();
    }));
    // The one-character note again: the text is saved, the flag stays F.
    EXPECT_EQ(FieldOf(path(), 1, "ISMEMO"), "F");
    EXPECT_EQ(FieldOf(path(), 1, "MEMO"), "y");
}

TEST_F(EditDialogTest, NoRowSelectedSaysSo) {
    start({{{"LNAME", "Adams"}}});
    // Row -1 clears the selection.
    list().selectRow(-1);
    // The commands go straight to the window procedure instead of through run, since no dialog is
    // expected to open.
    window->WNDPROC(cmd::EditRecord, 0);
    window->WNDPROC(cmd::AttachNote, 0);
    // One box for each command, and neither went on to a dialog.
    ASSERT_EQ(boxTexts().size(), 2u);
    EXPECT_EQ(boxTexts()[0], "No Record Selected");
}

}  // namespace

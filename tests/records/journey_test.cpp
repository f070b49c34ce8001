// A user's way through the record dialogs with the keyboard, in the real main window over
// a real contact file, while a second running copy of the program (its own process) reads
// the same file: add (Ctrl+A), edit (Ctrl+E), attach a note (Ctrl+N), find (Shift+F3), copy
// (Ctrl+Insert), delete and undelete, and remove the deleted records. The second copy sees
// each change when its list reads across it.
//
// With TELVORA_SCREENSHOT_DIR set, the add dialog and the extended search are saved there
// as PNG pictures (run under xvfb-run with QT_QPA_PLATFORM=xcb to see them as a user does).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "core/command_ids.h"
#include "core/main_children.h"
#include "records/ansi_input.h"
#include "records/result_list.h"
#include "resources/strings.h"
#include "tests/records/window_fixture.h"

namespace {

using testenv::child;
using testenv::FieldOf;
using testenv::RecordsPeer;

void shoot(QWidget* w, const char* name) {
    const QByteArray dir = qgetenv("TELVORA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QApplication::processEvents();
    w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

QLineEdit* edit(QWidget* d, int id) {
    return d->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
}

class JourneyTest : public testenv::WindowTest {
  protected:
    // Presses a key on the focused widget of the active window, as the keyboard does.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow() ? QApplication::activeWindow() : window.get();
        QTest::keyClick(target, key, mods);
    }
    // Runs `key` on the main window; `inDialog` acts on the dialog it opens.
    void key(Qt::Key k, Qt::KeyboardModifiers mods, const std::function<void(QWidget*)>& inDialog) {
        QTimer timer;
        timer.setInterval(5);
        bool ran = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            timer.stop();
            ran = true;
            modal->activateWindow();
            QApplication::setActiveWindow(modal);
            QApplication::processEvents();
            inDialog(modal);
        });
        timer.start();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        window->children().list->setFocus();
        QApplication::processEvents();
        QTest::keyClick(window->children().list, k, mods);
        timer.stop();
        QApplication::processEvents();
        EXPECT_TRUE(ran) << "no dialog for key " << k;
    }
    void type(QWidget* d, int id, const char* text) {
        QLineEdit* e = edit(d, id);
        e->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(e, QString::fromUtf8(text));
    }
};

TEST_F(JourneyTest, AddEditNoteFindCopyDeleteUndeleteRemoveSeenByASecondCopy) {
    start({{{"LNAME", "Baker"}, {"PHONE", "555-0102"}}, {{"LNAME", "Young"}, {"PHONE", "9"}}});
    RecordsPeer other(path(), "second_copy");
    ASSERT_TRUE(other.ready());
    EXPECT_EQ(other.ask("rows"), "Baker,,555-0102 | Young,,9");

    // Add: Ctrl+A, typing, Enter saves, Esc leaves.
    key(Qt::Key_A, Qt::ControlModifier, [&](QWidget* d) {
        type(d, 102, "NEWMAN");
        type(d, 104, "alfred e");
        type(d, 106, "MAD magazine");
        type(d, 108, "555-0199");
        child<QComboBox>(d, "combo118")->setCurrentIndex(2);
        shoot(d, "add_record.png");
        press(Qt::Key_Return);
        EXPECT_EQ(edit(d, 102)->text(), "");
        press(Qt::Key_Escape);
    });
    EXPECT_EQ(FieldOf(path(), 3, "LNAME"), "Newman");
    EXPECT_EQ(FieldOf(path(), 3, "PREFIX"), "\x02");
    EXPECT_EQ(other.ask("rows"), "Baker,,555-0102 | Newman,Alfred E,555-0199 | Young,,9");

    // Edit: Ctrl+E on the selected row.
    selectRecord(3);
    key(Qt::Key_E, Qt::ControlModifier, [&](QWidget* d) {
        EXPECT_EQ(edit(d, 102)->text(), "Newman");
        QLineEdit* phone = edit(d, 108);
        phone->selectAll();
        phone->setFocus();
        QTest::keyClicks(phone, "555-0200");
        press(Qt::Key_Return);
    });
    EXPECT_EQ(other.ask("rows"), "Baker,,555-0102 | Newman,Alfred E,555-0200 | Young,,9");

    // Attach a note: Ctrl+N.
    selectRecord(3);
    key(Qt::Key_N, Qt::ControlModifier, [&](QWidget* d) {
        auto* note = d->findChild<records::NoteEdit*>();
        note->setFocus();
        QTest::keyClicks(note, "What, me worry?");
        QTest::keyClick(note, Qt::Key_Return);
        QTest::keyClicks(note, "Call Tuesday.");
        d->findChild<QPushButton*>("button9104")->click();
    });
    EXPECT_EQ(FieldOf(path(), 3, "ISMEMO"), "T");
    EXPECT_EQ(other.ask("note 3"), "What, me worry?\\nCall Tuesday.");

    // Find: Shift+F3, a keyword only the note holds, Go-To.
    list().selectRow(0);
    key(Qt::Key_F3, Qt::ShiftModifier, [&](QWidget* d) {
        auto* box = child<QComboBox>(d, "combo103");
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "tuesday");
        d->findChild<QCheckBox*>("check113")->click();  // Include Notes
        d->findChild<QPushButton*>("button108")->click();
        ASSERT_EQ(d->findChild<records::ResultList*>()->count(), 1);
        shoot(d, "extended_search.png");
        press(Qt::Key_Return);  // Go-To is the default button now
    });
    EXPECT_EQ(list().RecordOfRow(list().selectedRow()), 3);

    // Copy: Ctrl+Insert.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    window->children().list->setFocus();
    QTest::keyClick(window->children().list, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Alfred E Newman\nMad Magazine\nPhone Buss: 555-0200\n");

    // Delete, then undelete from the deleted records.
    ASSERT_TRUE(window->WNDPROC(cmd::DeleteRecord, 0));  // the list asks; the box says OK
    EXPECT_EQ(FieldOf(path(), 3, "*"), "1");
    EXPECT_EQ(other.ask("rows"), "Baker,,555-0102 | Young,,9");
    ASSERT_TRUE(run(cmd::DeletedRecords, [&](QWidget* d) {
        auto* rows = d->findChild<records::ResultList*>();
        ASSERT_EQ(rows->count(), 1);
        rows->item(0)->setSelected(true);
        d->findChild<QPushButton*>("button108")->click();
        d->findChild<QPushButton*>("button2")->click();
    }));
    EXPECT_EQ(other.ask("rows"), "Baker,,555-0102 | Newman,Alfred E,555-0200 | Young,,9");

    // Delete Baker and remove it for good: the second copy must let go of the file first.
    selectRecord(1);
    ASSERT_TRUE(window->WNDPROC(cmd::DeleteRecord, 0));
    ASSERT_EQ(other.ask("close"), "closed");
    ASSERT_TRUE(run(cmd::DeletedRecords, [&](QWidget* d) {
        d->findChild<QPushButton*>("button109")->click();  // Remove, Yes
        d->findChild<QPushButton*>("button2")->click();
    }));
    EXPECT_EQ(boxTexts().back(), res::LoadString(17));
    ASSERT_EQ(other.ask("open"), "opened");
    EXPECT_EQ(other.ask("rows"), "Newman,Alfred E,555-0200 | Young,,9");
    EXPECT_EQ(app.contactFile.Count(), 2u);
}

}  // namespace

// The dial box offscreen: its keys, Esc, the notes opened and closed, and Save / Exit
// writing exactly one entry for the call as it was dialled.
#include "dialing/dial_box.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "tests/dialing/session_fixture.h"

using namespace dialing;
using dialtest::Field;
using dialtest::LoggedCalls;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class DialBoxTest : public dialtest::SessionTest {
  protected:
    // A call of contact Ada Lovelace (record 12), with her note, in a shown box.
    void openBox(const QStringList& modemArgs = {}) {
        // The modem has to be there before the session starts the call.
        startModem(modemArgs);
        tv::ContactRecord rec;
        tv::SetMember(rec.FNAME, "Ada");
        tv::SetMember(rec.LNAME, "Lovelace");
        tv::SetMember(rec.COMPANY, "Engines");
        tv::SetMember(rec.PHONE, "555 12 34");
        // The last argument would choose another number if the one asked for were empty; the
        // record has a business phone, so none is needed.
        auto plan =
            PlanRecordCall(rec, 12, S("Met at the works"), NumberKind::Business, settings, {});
        // Guards the dereference below, but returns from this helper only; box then stays null in
        // the test.
        ASSERT_TRUE(plan);
        session->start(*plan);
        // The box is built on a session whose call has already started, since it shows that call's
        // texts. It has no parent that would delete it.
        box = new DialBox(*session, nullptr);
        box->show();
    }
    // The call note is an editor and not a button, so it is fetched another way; both are cast to
    // QWidget to give the two branches one type. The key goes straight to that widget, wherever
    // the focus is.
    void key(int control, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* w = control == kCallNoteControl ? static_cast<QWidget*>(box->callNote())
                                                 : static_cast<QWidget*>(box->button(control));
        QTest::keyClick(w, static_cast<Qt::Key>(k), m);
    }
    // Closing the box can delete it before this runs. The QPointer is null by then, and deleting
    // null does nothing.
    void TearDown() override { delete box.data(); }

    QPointer<DialBox> box;
};

}  // namespace

TEST_F(DialBoxTest, ShowsTheCallAndNamesEveryControl) {
    openBox();
    EXPECT_EQ(box->windowTitle(), S("Telvora Dial"));
    EXPECT_EQ(box->callerText()->text(), S("Ada Lovelace\nEngines\n555 12 34"));
    EXPECT_EQ(box->statusLine()->text(), S("Dialing..."));
    EXPECT_EQ(box->attachedNote()->toPlainText(), S("Met at the works"));
    EXPECT_EQ(box->size(), QSize(450, 208));
    // Before the modem has answered there is nothing to pick up and no clock to stop, so Save /
    // Exit is the default.
    EXPECT_FALSE(box->button(kPickUpButton)->isEnabled());
    EXPECT_FALSE(box->button(kStopTimerButton)->isEnabled());
    EXPECT_TRUE(box->button(kSaveExitButton)->isDefault());
    // A screen reader announces a control by its accessible name, so a button, editor or label
    // added without one fails here.
    for (QWidget* w : box->findChildren<QWidget*>()) {
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            qobject_cast<QLabel*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }

    // The modem's OK makes Pick up the default; Enter on it picks up only.
    ASSERT_TRUE(modemGot(1));
    pollWhenReplied();
    pollWhenReplied();
    ASSERT_TRUE(box->button(kPickUpButton)->isEnabled());
    EXPECT_TRUE(box->button(kPickUpButton)->isDefault());
    key(kPickUpButton, Qt::Key_Return);
    // The box must still exist: had Enter also reached Save / Exit, the former default, the call
    // would have been ended.
    ASSERT_TRUE(box);
    EXPECT_TRUE(session->clockRunning());
    EXPECT_EQ(box->statusLine()->text(), S("Connected to ..."));
    EXPECT_TRUE(box->button(kStopTimerButton)->isEnabled());
    // The tick is called by hand, so the test does not wait for a real second.
    session->clockTick();
    EXPECT_EQ(box->clock()->text(), S("0:01"));
    // Picking up writes nothing; the entry comes when the call is ended.
    EXPECT_TRUE(LoggedCalls().empty());
}

TEST_F(DialBoxTest, EscRightAwayLogsTheCallOnceAndCloses) {
    openBox();
    key(kSaveExitButton, Qt::Key_Escape);
    // The box deletes itself later, through a posted event. No event loop runs here, so that event
    // has to be delivered by hand before the pointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box);
    const auto logged = LoggedCalls();
    // Exactly one entry, and ASSERT because the lines below read it.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(Field(logged[0], "CALL_LNAME"), S("Lovelace"));
    EXPECT_EQ(Field(logged[0], "CALL_FNAME"), S("Ada"));
    EXPECT_EQ(Field(logged[0], "CALL_COMPA"), S("Engines"));
    EXPECT_EQ(Field(logged[0], "CALL_RECNO"), S("12"));
    EXPECT_EQ(Field(logged[0], "CALL_PHONE"), S("555 12 34"));
    EXPECT_EQ(Field(logged[0], "CALL_CONTI"), QString());
}

TEST_F(DialBoxTest, AltKeysRunOnceWhetherOrNotTheButtonIsEnabled) {
    openBox();
    // The keys are sent to Save / Exit, so they must work for the box as a whole. Qt does not run
    // a disabled button's shortcut, so the box itself has to act on Alt+P.
    key(kSaveExitButton, Qt::Key_P, Qt::AltModifier);  // Pick up is still disabled
    EXPECT_TRUE(session->clockRunning());
    key(kSaveExitButton, Qt::Key_T, Qt::AltModifier);
    EXPECT_FALSE(session->clockRunning());
    // Alt+F4 arriving as a key press must leave the box open.
    key(kSaveExitButton, Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(box && box->isVisible());
    key(kSaveExitButton, Qt::Key_S, Qt::AltModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box);
    // Counts the entries, since an Alt key handled by both the box and the button would end the
    // call twice.
    EXPECT_EQ(LoggedCalls().size(), 1u);
}

TEST_F(DialBoxTest, NotesOpenAndCloseAndTheNoteIsLogged) {
    openBox();
    // Kept to show that opening and closing the notes changes only the height, not the position.
    const QPoint place = box->pos();
    key(kSaveExitButton, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(box->notesOpen());
    // Opening the notes adds 262 to the height, from 208 to 470; the width stays.
    EXPECT_EQ(box->size(), QSize(450, 470));
    EXPECT_EQ(box->button(kNotesButton)->text(), S("<< &Notes"));
    EXPECT_TRUE(box->callNote()->isEnabled());
    EXPECT_TRUE(box->attachedNote()->isEnabled());
    EXPECT_TRUE(box->attachedNote()->isReadOnly());
    QTest::keyClicks(box->callNote(), S("Call back"));
    key(kCallNoteControl, Qt::Key_Return);  // a new line, not a command
    QTest::keyClicks(box->callNote(), S("on Monday"));
    EXPECT_EQ(box->callNote()->toPlainText(), S("Call back\non Monday"));
    key(kNotesButton, Qt::Key_Return);  // Enter on Notes closes them
    EXPECT_FALSE(box->notesOpen());
    EXPECT_EQ(box->size(), QSize(450, 208));
    EXPECT_EQ(box->pos(), place);
    // An editor that is out of sight is disabled too, which keeps it out of the Tab order.
    EXPECT_FALSE(box->callNote()->isEnabled());
    box->close();  // closing the window is Save / Exit
    // The entry is written while the box closes, so no posted events need delivering before the
    // log is read.
    const auto logged = LoggedCalls();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(Field(logged[0], "CALL_MEMO"), S("Call back\non Monday"));
}

TEST_F(DialBoxTest, TabGoesRoundTheEnabledControls) {
    openBox();
    // A widget has the focus only in an active window, and offscreen no user activates one.
    QApplication::setActiveWindow(box);
    box->button(kSaveExitButton)->setFocus();
    key(kSaveExitButton, Qt::Key_Tab);
    // Pick up and Stop timer are still disabled, so Tab passes over them.
    EXPECT_TRUE(box->button(kNotesButton)->hasFocus());
    key(kNotesButton, Qt::Key_Tab);  // the notes are closed: round to Save / Exit
    EXPECT_TRUE(box->button(kSaveExitButton)->hasFocus());
    key(kSaveExitButton, Qt::Key_Tab, Qt::ShiftModifier);  // back round to the last
    EXPECT_TRUE(box->button(kNotesButton)->hasFocus());
    // Runs the command of the Notes button directly; opening the notes also moves the focus into
    // the call note.
    box->DIALBOXWNDPROC(kNotesButton);
    EXPECT_TRUE(box->callNote()->hasFocus());
    key(kCallNoteControl, Qt::Key_Tab);
    EXPECT_TRUE(box->attachedNote()->hasFocus());
    EXPECT_TRUE(box->callNote()->toPlainText().isEmpty());  // Tab is no character
}

// The box may go before the session ends the call (the program closing with a call open):
// Save / Exit then still logs the note typed, and reaches no box.
TEST_F(DialBoxTest, TheNoteIsLoggedWhenTheBoxIsGoneFirst) {
    openBox();
    box->DIALBOXWNDPROC(kNotesButton);
    QTest::keyClicks(box->callNote(), S("Left a message"));
    // From here on the note can only come from the session, so the box must have handed its text
    // over before it was destroyed.
    delete box.data();
    session->saveExit();
    auto logged = LoggedCalls();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(Field(logged[0], "CALL_MEMO"), S("Left a message"));

    // The session's next call starts without a note.
    session->start(call());
    // Never shown: the command below is called directly and needs no visible window.
    box = new DialBox(*session, nullptr);
    box->DIALBOXWNDPROC(kSaveExitButton);
    logged = LoggedCalls();
    // The first call's entry is still in the log, so the new one is at index 1.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(Field(logged[1], "CALL_MEMO"), QString());
}

TEST_F(DialBoxTest, TheNoteHoldsAtMost2048Characters) {
    openBox();
    box->DIALBOXWNDPROC(kNotesButton);
    // Sets the text in one go instead of typing it, so the limit must hold for any change of the
    // text, not just for key presses.
    box->callNote()->setPlainText(QString(3000, u'n'));
    EXPECT_EQ(box->callNote()->toPlainText().size(), 2048);
    box->DIALBOXWNDPROC(kSaveExitButton);
    const auto logged = LoggedCalls();
    ASSERT_EQ(logged.size(), 1u);
    // The log takes the full 2048 characters without a further cut.
    EXPECT_EQ(Field(logged[0], "CALL_MEMO").size(), 2048);
}

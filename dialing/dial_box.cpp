/*
 * Shows a running call and passes the user's commands to its DialSession, which owns the state of
 * the call. The session's boxChanged signal brings new state in through showState; clicks and keys
 * go out through DIALBOXWNDPROC. Keys are caught by an event filter on each control and sorted by
 * handleKey, so Tab, Enter, Escape and Alt+letter follow the box's own rules instead of Qt's. The
 * box itself keeps little more than whether the notes are unfolded. Closing it from either side
 * passes through closeEvent.
 */
#include "dialing/dial_box.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/command_ids.h"
#include "dialing/dial_session.h"
#include "listview/dialog_look.h"
#include "listview/framed_dialog.h"

namespace dialing {
namespace {

// One push button: its command id, its caption with the '&' that underlines a letter, a plain name
// for screen readers and its left edge in pixels.
struct ButtonDef {
    int id;
    const char* text;
    const char* accessibleName;
    int x;
};
// The ids double as indexes into buttons_, and button() accepts only 0 to 3, so an id outside that
// range cannot be added here alone.
const ButtonDef kButtons[] = {
    {kPickUpButton, "&Pick up", "Pick up", 24},
    {kSaveExitButton, "&Save / Exit", "Save / Exit", 128},
    {kStopTimerButton, "Stop &Timer", "Stop Timer", 232},
    {kNotesButton, "&Notes >>", "Notes", 334},
};
constexpr char kNotesOpenText[] = "<< &Notes";
constexpr char kNotesClosedText[] = "&Notes >>";

// The key Alt+letter runs as the button's command.
struct AltKey {
    int key;
    int command;
};
const AltKey kAltKeys[] = {{Qt::Key_P, kPickUpButton},
                           {Qt::Key_S, kSaveExitButton},
                           {Qt::Key_T, kStopTimerButton},
                           {Qt::Key_N, kNotesButton}};

// Bold "MS Sans Serif" of cell height 16: 13 pixels to the em. Arial's metrics stand in
// where the face is missing, so the button texts fit their 90 pixels.
QFont boxFont() {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

QLabel* label(QWidget* parent, const QString& text, const QRect& r, Qt::Alignment align,
              const char* accessibleName) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(align);
    // Contact data is shown as typed; with automatic format detection, a company name containing
    // tags could be drawn as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(boxFont());
    l->setAccessibleName(QString::fromLatin1(accessibleName));
    return l;
}

void setTextColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// A button's text without the mnemonic Qt would make of its '&': the box handles Alt+key
// itself, once, whether or not the button is enabled.
void setButtonText(QPushButton* b, const char* text) {
    b->setText(QString::fromLatin1(text));
    // Has to follow setText, which installs the mnemonic's shortcut again on each call, including
    // when toggleNotes swaps the caption.
    b->setShortcut(QKeySequence());
}

}  // namespace

// Builds the controls at fixed pixel positions, then hooks up the event filter and the session's
// signals, and last shows the state the session already has. The session is held by reference and
// must outlive the box.
DialBox::DialBox(DialSession& session, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::FramelessWindowHint), session_(session) {
    setWindowTitle(QString::fromLatin1(kDialBoxTitle));
    setAccessibleName(QString::fromLatin1(kDialBoxTitle));
    setProperty("helpContext", cmd::Dial);  // F1 opens the dial box's topic
    // Closing also frees the box, so a plain pointer to it must not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, listview::kDialogGrey);
    setPalette(p);
    new listview::DialogDragMove(this);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(24, 24, 400, 124);
    frame->setAccessibleName(QStringLiteral("Call information"));
    status_ = label(this, QString(), {102, 36, 238, 16}, Qt::AlignCenter, "Status");
    setTextColour(status_, QColor(0, 0, 255));
    clock_ = label(this, QString(), {350, 36, 66, 16}, Qt::AlignCenter, "Connect time");
    setTextColour(clock_, QColor(255, 0, 0));
    attempt_ = label(this, QString(), {32, 56, 386, 16}, Qt::AlignCenter, "Attempt");
    caller_ = label(this, QString(), {32, 80, 386, 64}, Qt::AlignHCenter | Qt::AlignTop, "Caller");

    for (const ButtonDef& d : kButtons) {
        auto* b = new QPushButton(this);
        setButtonText(b, d.text);
        b->setGeometry(d.x, 160, 90, 24);
        b->setFont(boxFont());
        b->setAccessibleName(QString::fromLatin1(d.accessibleName));
        // Otherwise a button with the focus would make itself the default; showState alone decides
        // which one that is.
        b->setAutoDefault(false);
        const int id = d.id;
        connect(b, &QPushButton::clicked, this, [this, id] { DIALBOXWNDPROC(id); });
        buttons_[static_cast<std::size_t>(id)] = b;
    }
    label(this, QStringLiteral("Log Note For This Call Only"), {26, 210, 324, 16}, Qt::AlignLeft,
          "Log note label");
    callNote_ = new QPlainTextEdit(this);
    callNote_->setGeometry(24, 234, 400, 88);
    callNote_->setAccessibleName(QStringLiteral("Log Note For This Call Only"));
    callNote_->setTabChangesFocus(false);
    connect(callNote_, &QPlainTextEdit::textChanged, this, [this] {
        // At most kCallNoteMax characters, as the log's note takes them.
        const QString t = callNote_->toPlainText();
        if (t.size() > kCallNoteMax) {
            QTextCursor c = callNote_->textCursor();
            // This fires textChanged again. The nested run finds the text already within
            // kCallNoteMax, so it stops there and just hands the note to the session.
            callNote_->setPlainText(t.left(kCallNoteMax));
            c.setPosition(std::min(c.position(), kCallNoteMax));
            callNote_->setTextCursor(c);
        }
        session_.setCallNote(callNote_->toPlainText());
    });
    label(this, QStringLiteral("Attached Note"), {26, 332, 124, 16}, Qt::AlignLeft,
          "Attached note label");
    attachedNote_ = new QPlainTextEdit(this);
    attachedNote_->setGeometry(24, 356, 400, 88);
    attachedNote_->setReadOnly(true);
    attachedNote_->setAccessibleName(QStringLiteral("Attached Note"));
    // Filled once, as showState does not touch this text later.
    attachedNote_->setPlainText(session.box().attachedNote);

    // Runs after the buttons and both notes exist, because control() returns those members. The
    // ids must have no gap up to kAttachedNoteControl, since a null control would be dereferenced
    // here and in moveFocus.
    for (int id = 0; id <= kAttachedNoteControl; ++id)
        control(id)->installEventFilter(this);
    // Folding only shortens the window and does not hide the notes. Disabling them is what keeps
    // Tab and focusControl from putting the focus in a part the user cannot see.
    callNote_->setEnabled(false);
    attachedNote_->setEnabled(false);

    setFixedSize(kBoxWidth, kCollapsedHeight);
    if (mainWindow)
        move(mainWindow->frameGeometry().topLeft() + QPoint(10, 50));

    connect(&session_, &DialSession::boxChanged, this, &DialBox::showState);
    // When the session ends the call, close() still runs closeEvent, where the boxOpen() test
    // avoids a second saveExit().
    connect(&session_, &DialSession::boxClosed, this, [this] { close(); });
    // Shows what the session held before the signals were connected, and starts with the focus on
    // Save / Exit.
    showState(kSaveExitButton);
}

QPushButton* DialBox::button(int id) const {
    return id >= 0 && id < 4 ? buttons_[static_cast<std::size_t>(id)] : nullptr;
}

// Maps an id to its widget: the two notes by their own ids, the buttons through button(), and null
// for any other number.
QWidget* DialBox::control(int id) const {
    if (id == kCallNoteControl)
        return callNote_;
    if (id == kAttachedNoteControl)
        return attachedNote_;
    return button(id);
}

// Copies the session's state to the controls. A negative focus leaves the focus where it is, so an
// update such as a clock tick need not disturb someone typing a note.
void DialBox::showState(int focus) {
    const DialBoxState& s = session_.box();
    status_->setText(s.status);
    attempt_->setText(s.attempt);
    clock_->setText(s.clock);
    caller_->setText(s.callerText);
    button(kPickUpButton)->setEnabled(s.pickUpEnabled);
    button(kPickUpButton)->setDefault(s.pickUpDefault);
    // Exactly one of Pick up and Save / Exit is the default at a time.
    button(kSaveExitButton)->setDefault(!s.pickUpDefault);
    button(kStopTimerButton)->setEnabled(s.stopTimerEnabled);
    if (focus >= 0)
        focusControl(focus);
}

void DialBox::focusControl(int id) {
    // A disabled control is passed over without a substitute, so callers enable a control before
    // sending the focus to it.
    if (QWidget* w = control(id); w && w->isEnabled())
        w->setFocus();
}

// The single entry for commands from clicks, Alt+letter, Enter and Escape. Keys reach it without a
// look at the button's enabled state, so the session's methods can be called while their button is
// grey.
void DialBox::DIALBOXWNDPROC(int command) {
    switch (command) {
        case kPickUpButton:
            session_.pickUp();
            break;
        case kSaveExitButton:
            session_.saveExit();
            break;
        case kStopTimerButton:
            session_.stopTimer();
            break;
        case kNotesButton:
            toggleNotes();
            break;
        default:
            break;
    }
}

void DialBox::toggleNotes() {
    notesOpen_ = !notesOpen_;
    setButtonText(button(kNotesButton), notesOpen_ ? kNotesOpenText : kNotesClosedText);
    // The notes are enabled before focusControl below, which would otherwise refuse to move into
    // the call note.
    callNote_->setEnabled(notesOpen_);
    attachedNote_->setEnabled(notesOpen_);
    setFixedSize(kBoxWidth, notesOpen_ ? kOpenHeight : kCollapsedHeight);
    focusControl(notesOpen_ ? kCallNoteControl : kSaveExitButton);
    update();
}

void DialBox::moveFocus(int from, bool backwards) {
    // The next control in id order that is visible and enabled; past the last one the
    // focus goes to Save / Exit, before the first one round to the last.
    const int count = kAttachedNoteControl + 1;
    // Each round looks one id further from the start. Going backwards, the last round comes back
    // to the starting control, so the loop ends even when nothing else can take the focus.
    for (int step = 1; step <= count; ++step) {
        int id = backwards ? from - step : from + step;
        if (!backwards && id >= count) {
            focusControl(kSaveExitButton);
            return;
        }
        // Adding count first avoids a negative remainder: one step back from id 0 gives -1, which
        // becomes count - 1, the attached note.
        id = (id + count) % count;
        QWidget* w = control(id);
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus();
            return;
        }
    }
}

// Answers true when the key is used up and must not reach the control, false when the control
// should handle it as usual. Alt is tested first, so Alt+Enter does not count as Enter.
bool DialBox::handleKey(int id, const QKeyEvent& key) {
    const bool alt = key.modifiers() & Qt::AltModifier;
    if (alt) {
        // Alt+F4 is swallowed here and runs no command.
        if (key.key() == Qt::Key_F4)
            return true;
        for (const AltKey& a : kAltKeys) {
            if (key.key() == a.key) {
                DIALBOXWNDPROC(a.command);
                return true;
            }
        }
        return false;
    }
    switch (key.key()) {
        case Qt::Key_Tab:
            moveFocus(id, key.modifiers() & Qt::ShiftModifier);
            return true;
        // Qt usually reports Shift+Tab as Backtab, while the case above covers a Tab that arrives
        // with the Shift modifier.
        case Qt::Key_Backtab:
            moveFocus(id, true);
            return true;
        case Qt::Key_Escape:
            DIALBOXWNDPROC(kSaveExitButton);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Ids up to kNotesButton are buttons, and Enter runs the one with the focus, not the
            // default one.
            if (id <= kNotesButton) {
                DIALBOXWNDPROC(id);  // one command for one key press
                return true;
            }
            return id == kAttachedNoteControl;  // a new line only in the call note
        default:
            return false;
    }
}

bool DialBox::eventFilter(QObject* watched, QEvent* event) {
    // Only these two event types are looked at, which is also what makes the cast to QKeyEvent
    // below valid.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    for (int id = 0; id <= kAttachedNoteControl; ++id) {
        if (watched != control(id))
            continue;
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            // Keys of the box go to the box, not to shortcuts of other windows.
            if ((key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_Escape) {
                // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which
                // comes back through this filter. The command runs then, not here, so it happens
                // once.
                event->accept();
                return true;
            }
            return false;
        }
        // Guard against the box going away inside the command (Save / Exit).
        QPointer<DialBox> self(this);
        const bool handled = handleKey(id, *key);
        // If the command destroyed the box, its controls went with it, and true stops the event
        // from being passed on to one of them.
        return handled || !self;
    }
    return QWidget::eventFilter(watched, event);
}

void DialBox::closeEvent(QCloseEvent* event) {
    // Closing the window is Save / Exit: the call is logged with its note.
    if (session_.boxOpen())
        session_.saveExit();
    // Accepted whether or not the session was still open, so closing cannot be refused and
    // WA_DeleteOnClose takes effect.
    event->accept();
}

void DialBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The window is frameless, so the box has to draw its own edge.
    listview::PaintRaisedFrame(p, rect());
}

}  // namespace dialing

/*
 * Builds the bar's child widgets from two tables and routes their commands through one dispatcher,
 * TOPBARWNDPROC, whether they come from a button, a check box, the popup list or the Enter key.
 * Search text and history belong to the SpeedSearch object and the number choice to the file's
 * view state; the widgets are refreshed from there. Focus goes back to the list after button
 * commands and accepted searches. The callbacks sendToMain, repaintStatus and typeAhead are tested
 * before each call, so they may stay unset.
 */
#include "listview/top_bar.h"
#include "core/command_ids.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include "core/app.h"
#include "core/contact_file.h"
#include "core/file_state.h"
#include "listview/dialog_look.h"
#include "listview/picture_button.h"
#include "listview/pictures.h"
#include "listview/record_list.h"
#include "listview/row_text.h"
#include "listview/speed_search.h"
#include "platform/ansi_text.h"
#include "resources/strings.h"

namespace listview {

namespace {

struct ButtonEntry {
    int id;
    QRect geometry;
    const char* up;
    const char* pressed;
    const char* disabled;
    const char* label;  // what a screen reader calls the button
};

const ButtonEntry kButtons[] = {
    {cmd::TopBarAdd, {2, 3, 46, 46}, "ADDO", "ADDI", "ADDD", "Add"},
    {cmd::TopBarEdit, {48, 3, 46, 46}, "EDITO", "EDITI", "", "Edit"},
    {cmd::TopBarSearch, {94, 3, 46, 46}, "SEARCHO", "SEARCHI", "", "Find"},
    {cmd::TopBarDelete, {140, 3, 46, 46}, "DELO", "DELI", "DELD", "Delete"},
    {cmd::TopBarDial, {186, 3, 46, 46}, "DIALO", "DIALI", "", "Dial"},
    {cmd::TopBarNote, {232, 3, 46, 46}, "NOTEO", "NOTEI", "", "Note"},
    {cmd::TopBarManualDial, {278, 3, 47, 23}, "IDB_MANUAL_OUT", "IDB_MANUAL_IN", "", "Manual"},
    {cmd::TopBarClipboardDial, {278, 26, 47, 23}, "IDB_CLIP_OUT", "IDB_CLIP_IN", "", "Clip"},
};

// Check boxes 109-111 and the field whose caption each shows (Business Ph., Residence, Ext.).
struct NumberBoxEntry {
    int id;
    int y;
    // Counted from 1: showCaptions subtracts 1, so field 10 takes its caption from
    // FieldCaptions[9].
    int field;
    int command;
};
// The rows must follow the order of the check box ids, because TOPBARWNDPROC and numberBox() index
// by the id minus TopBarBusinessBox.
const NumberBoxEntry kNumberBoxes[] = {
    {ctl::TopBarBusinessBox, 4, 10, cmd::NumberBusiness},
    {ctl::TopBarResidenceBox, 20, 14, cmd::NumberResidence},
    {ctl::TopBarExtBox, 36, 13, cmd::NumberExt},
};

constexpr int kBoxEditId = 1001;  // the box's edit field

}  // namespace

TopBar::TopBar(tv::App& app, SpeedSearch& search, RecordList& list, QWidget* parent)
    : QWidget(parent), app_(app), search_(search), list_(list) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const QFont boxFont = ChromeFont(QStringLiteral("MS Sans Serif"), 14, 700);
    for (const ButtonEntry& s : kButtons) {
        auto* b = new PictureButton(s.id, QString::fromLatin1(s.up), QString::fromLatin1(s.pressed),
                                    QString::fromLatin1(s.disabled), this);
        b->setGeometry(s.geometry);
        b->setAccessibleName(QString::fromLatin1(s.label));
        b->setCursor(HandCursor());
        connect(b, &QAbstractButton::clicked, this, [this, id = s.id] { TOPBARWNDPROC(id); });
        buttons_[s.id] = b;
    }
    box_ = new QComboBox(this);
    box_->setAccessibleName(QStringLiteral("Speed search"));
    box_->setObjectName(QStringLiteral("speedSearch"));
    box_->setEditable(true);
    box_->setInsertPolicy(QComboBox::NoInsert);
    box_->setMaxVisibleItems(kHistoryMax);
    box_->setGeometry(334, 23, 140, 22);
    box_->setFont(boxFont);
    box_->lineEdit()->setMaxLength(kSearchTextMax);
    box_->lineEdit()->setProperty("controlId", kBoxEditId);
    box_->lineEdit()->installEventFilter(this);
    // textEdited fires only for the user's edits, so setEditText in showSearchState does not come
    // back into boxEdited.
    connect(box_->lineEdit(), &QLineEdit::textEdited, this, &TopBar::boxEdited);
    connect(box_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // The dispatcher has no parameter for the chosen row, so it is left here for
        // searchAccepted to pick up.
        acceptedIndex_ = index;
        TOPBARWNDPROC(ctl::TopBarSpeedBox, kSelEndOk);
    });
    for (std::size_t i = 0; i < 3; ++i) {
        const NumberBoxEntry& s = kNumberBoxes[i];
        auto* c = new QCheckBox(this);
        c->setGeometry(496, s.y, 110, 14);
        c->setFont(boxFont);
        c->setFocusPolicy(Qt::NoFocus);
        connect(c, &QCheckBox::clicked, this, [this, id = s.id] { TOPBARWNDPROC(id); });
        numberBoxes_[i] = c;
    }
    connect(&search_, &SpeedSearch::boxChanged, this, &TopBar::showSearchState);
    // A read-only file greys Add and Delete. The registry outlives the bar, so the switch
    // checks that the bar still exists.
    QPointer<TopBar> self(this);
    app_.readOnlyUi.addButton(cmd::TopBarAdd, [self](bool enabled) {
        if (self)
            self->setWritable(enabled);
    });
    showNumberChoice();
    showCaptions();
    showSearchState();
    updateButtonStates();
}

PictureButton* TopBar::button(int id) const {
    auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

QCheckBox* TopBar::numberBox(int id) const {
    if (id < ctl::TopBarBusinessBox || id > ctl::TopBarExtBox)
        return nullptr;
    return numberBoxes_[static_cast<std::size_t>(id - ctl::TopBarBusinessBox)];
}

// An empty function takes the command away again: serves() tests the stored function as well as
// the entry, and the button is greyed.
void TopBar::setAction(int id, std::function<void()> action) {
    actions_[id] = std::move(action);
    updateButtonStates();
    emit actionChanged(id, serves(id));
}

bool TopBar::serves(int id) const {
    if (id == cmd::TopBarDelete || id == cmd::TopBarDial)
        return true;
    const auto it = actions_.find(id);
    return it != actions_.end() && it->second;
}

void TopBar::setWritable(bool writable) {
    writable_ = writable;
    updateButtonStates();
}

void TopBar::updateButtonStates() {
    for (auto& [id, b] : buttons_) {
        bool on = serves(id);
        // Add and Delete need a writable file as well as a command. Delete is always served, so
        // only writable_ can grey it.
        if (id == cmd::TopBarAdd || id == cmd::TopBarDelete)
            on = on && writable_;
        b->setEnabled(on);
    }
}

void TopBar::focusList() {
    if (listWidget_)
        listWidget_->setFocus();
}

void TopBar::TOPBARWNDPROC(int id, int notification) {
    switch (id) {
        case cmd::TopBarAdd:
        case cmd::TopBarEdit:
        case cmd::TopBarSearch:
        case cmd::TopBarDelete:
        case cmd::TopBarDial:
        case cmd::TopBarNote:
        case cmd::TopBarManualDial:
        case cmd::TopBarClipboardDial:
            if (notification == kClicked) {
                if (id == cmd::TopBarDelete) {
                    list_.DeleteSelectedRecord();
                } else if (id == cmd::TopBarDial) {
                    dial();
                } else if (auto it = actions_.find(id); it != actions_.end() && it->second) {
                    it->second();
                }
            }
            // Runs for every notification of a button, not just a click.
            focusList();
            break;
        case ctl::TopBarBusinessBox:
        case ctl::TopBarResidenceBox:
        case ctl::TopBarExtBox: {
            const int command = kNumberBoxes[id - ctl::TopBarBusinessBox].command;
            // Without a main window callback the choice is stored directly, so the boxes work
            // either way.
            if (sendToMain) {
                sendToMain(command, 0);
            } else {
                SetNumberChoice(command);
            }
            // The boxes show the choice, not their own toggling.
            showNumberChoice();
            break;
        }
        case ctl::TopBarSpeedBox:
            if (notification == kSelEndOk)
                searchAccepted(acceptedIndex_);
            // Cleared after every notification, so that a row picked once is not used again for a
            // later search on typed text.
            acceptedIndex_ = -1;
            break;
        default:
            break;
    }
}

// The checks run in order and the first that fails decides the message: no modem port, then no
// selected row. Only when both pass is the dial command sent to the main window; the bar does not
// dial itself.
void TopBar::dial() {
    QWidget* owner = app_.mainWindow ? app_.mainWindow : window();
    if (app_.settings.Port == QLatin1String(tv::kNoModem)) {
        app_.ui().messageBox(owner, res::LoadString(56), res::LoadString(res::kCaptionInformation),
                             ui::MB_OK | ui::MB_ICONEXCLAMATION);
    } else if (list_.selectedRow() < 0) {
        app_.ui().messageBox(owner, res::LoadString(12), res::LoadString(res::kCaptionInformation),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    } else if (sendToMain) {
        sendToMain(cmd::Dial, cmd::DialFromWindow);
    }
}

NumberChoice TopBar::numberChoice() const {
    const tv::FileViewState& v = search_.file().view;
    return {v.numberBusiness, v.numberResidence, v.numberExt};
}

void TopBar::SetNumberChoice(int command) {
    const NumberChoice c = NumberChoiceFor(command, numberChoice());
    tv::FileViewState& v = search_.file().view;
    v.numberBusiness = c[0];
    v.numberResidence = c[1];
    v.numberExt = c[2];
    showNumberChoice();
}

void TopBar::showNumberChoice() {
    const NumberChoice c = numberChoice();
    // setChecked does not emit clicked, so refreshing the boxes cannot start another command.
    for (std::size_t i = 0; i < 3; ++i)
        numberBoxes_[i]->setChecked(c[i] != 0);
}

void TopBar::collectViewState(tv::FileViewState& s) const {
    s.history.clear();
    for (const QString& h : search_.history())
        s.history.push_back(EncodeAnsi(h).toStdString());
}

void TopBar::applyViewState(const tv::FileViewState& s) {
    QStringList h;
    for (const std::string& e : s.history)
        h.append(ansi::Decode(e.data(), static_cast<qsizetype>(e.size())));
    search_.setHistory(h);
    // Reads the choice from search_.file().view, not from s.
    showNumberChoice();
}

// Turns an edit of the box into one type-ahead character. The old text is read before SpeedSearch
// is given the new one, since the comparison needs both. From "SMI" to "SMIT" the key is left
// alone and 'T' is sent. From "SMIT" to "SMI" the key is reset to "SM" and 'I' is sent, so the
// search runs for the whole of "SMI". An emptied box resets the key and sends nothing.
// KeepSearchBox stays set until the type-ahead has returned.
void TopBar::boxEdited(const QString& text) {
    const QString before = UpperAsciiLetters(search_.boxText());
    const QString t = UpperAsciiLetters(text);
    search_.KeepSearchBox = true;
    search_.boxEdited(text);
    // Typing at the end extends the search by that character. Any other edit (a deletion,
    // a change inside the text, a paste) searches the box's whole text again, so the key
    // never holds characters the box no longer shows.
    const bool appended = t.size() == before.size() + 1 && t.startsWith(before);
    if (!appended) {
        search_.SearchKey = t.chopped(t.isEmpty() ? 0 : 1);
        search_.SearchText = text.chopped(text.isEmpty() ? 0 : 1);
    }
    if (!t.isEmpty() && typeAhead)
        typeAhead(t.back());
    search_.KeepSearchBox = false;
}

// A valid row takes its text from the history, which showSearchState keeps equal to the box's
// items; -1 or a row out of range falls back to the text in the box. A result of 0 or less does
// not move the list to a record, but the scroll bar is still brought into line and the focus still
// moves.
void TopBar::searchAccepted(int selectedIndex) {
    search_.restartTimer();
    const QStringList& history = search_.history();
    const QString text = selectedIndex >= 0 && selectedIndex < history.size()
                             ? history[selectedIndex]
                             : box_->currentText();
    const long rec = search_.SpeedSeek(UpperAsciiLetters(text));
    if (rec > 0)
        list_.ShowFromRecord(rec);
    list_.UpdateThumb();
    list_.setVerticalBarPos(list_.VerticalThumb);
    focusList();
}

// Items and text are replaced only when they differ, since rebuilding the list disturbs the edit
// field and setting the text moves its cursor. The text comes last because clear() and addItems()
// can change what the field shows.
void TopBar::showSearchState() {
    QStringList items;
    for (int i = 0; i < box_->count(); ++i)
        items.append(box_->itemText(i));
    const QString text = search_.boxText();
    if (items != search_.history()) {
        box_->clear();
        box_->addItems(search_.history());
    }
    if (box_->currentText() != text)
        box_->setEditText(text);
}

void TopBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kDialogGrey);
    p.setPen(Qt::white);
    p.drawLine(0, 0, width() - 1, 0);
    p.setPen(kShadowGrey);
    p.drawLine(2, height() - 1, width() - 1, height() - 1);
    // Captions are compared again at each paint, so a renamed field reaches its check box without
    // a separate notice.
    showCaptions();
}

void TopBar::showCaptions() {
    // The check boxes carry the user's names of the three number fields.
    for (std::size_t i = 0; i < 3; ++i) {
        const QString& caption = app_.settings.FieldCaptions[kNumberBoxes[i].field - 1];
        // Setting a caption asks for a repaint, and this also runs from paintEvent, so unchanged
        // captions are left alone.
        if (numberBoxes_[i]->text() != caption)
            numberBoxes_[i]->setText(caption);
    }
}

// Mouse tracking is on, so this also runs while no button is held, and merely passing over the bar
// empties the status text.
void TopBar::mouseMoveEvent(QMouseEvent*) {
    setCursor(Qt::ArrowCursor);
    if (!app_.statusText.isEmpty()) {
        app_.statusText.clear();
        if (repaintStatus)
            repaintStatus();
    }
}

void TopBar::mouseReleaseEvent(QMouseEvent*) {
    focusList();
}

// The bar takes focus only to pass it on; if no list widget is set, the focus stays here.
void TopBar::focusInEvent(QFocusEvent*) {
    focusList();
}

bool TopBar::COMBOSUBCLASSFUNC(const QKeyEvent& k) {
    if (k.key() == Qt::Key_Tab) {
        focusList();
        return true;
    }
    if (k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter) {
        // With the popup closed no row is being chosen, so any leftover index is dropped and the
        // search uses the text in the box.
        if (!box_->view()->isVisible())
            acceptedIndex_ = -1;
        TOPBARWNDPROC(ctl::TopBarSpeedBox, kSelEndOk);
        focusList();
        return true;
    }
    return false;
}

bool TopBar::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, which is valid only for key events. Returning true keeps
    // Tab and Enter from the edit field.
    if (watched == box_->lineEdit() && event->type() == QEvent::KeyPress &&
        COMBOSUBCLASSFUNC(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace listview

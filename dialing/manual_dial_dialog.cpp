/*
 * Builds the keypad dialog and sends its keys, radio buttons and push buttons through command,
 * which works by control id. Key and affix commands go to ManualDial, and the text it returns is
 * written back into the box. Dial checks for a modem, takes the number from the box, updates the
 * stored history and accepts only a number that is not empty. The number is left in the shared
 * state, so the caller reads it there once the dialog has been accepted.
 */
#include "dialing/manual_dial_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialing/dialog_parts.h"
#include "dialing/port_name.h"
#include "listview/dialog_buttons.h"
#include "platform/ui.h"
#include "resources/strings.h"

namespace dialing {
namespace {

// In id order from kFirstAffixButton, the same order as the settings in chooseAffix: index 3 is id
// 121, Suffix 1.
const char* const kAffixTexts[kAffixButtons] = {"Prefix 1", "Prefix 2", "Prefix 3", "Suffix 1",
                                                "Suffix 2"};

}  // namespace

ManualDialDialog::ManualDialDialog(ManualDial& state, const tv::AppSettings& s, ui::Ui& theUi,
                                   QWidget* owner)
    : FramedDialog(owner), state_(state), s_(s), ui_(theUi) {
    setWindowTitle(QStringLiteral("Manual Dial"));
    setProperty("helpContext", kManualHelpContext);
    state_.open();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);

    box_ = new QComboBox(this);
    box_->setEditable(true);
    // Enter must not add typed text to the list, because dial reads the list back as the history.
    box_->setInsertPolicy(QComboBox::NoInsert);
    box_->setAccessibleName(QStringLiteral("Number to dial"));
    box_->lineEdit()->setAccessibleName(box_->accessibleName());  // the part typed in
    box_->lineEdit()->setMaxLength(kManualNumberMax);
    box_->addItems(LoadManualHistory());
    // Filling an empty combo box selects its first entry, so selection and text are cleared to
    // start without a number.
    box_->setCurrentIndex(-1);
    box_->setEditText(QString());
    layout->addWidget(box_);

    auto* keypad = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        const QString text(QChar::fromLatin1(kKeypadKeys[i]));
        auto* k = new QPushButton(text, this);
        k->setAccessibleName(QStringLiteral("Key %1").arg(text));
        k->setAutoDefault(true);  // Enter on a focused key presses the key, not Dial
        const int id = kFirstKeypadKey + i;
        connect(k, &QPushButton::clicked, this, [this, id] { command(id); });
        // Three keys to a row: index 10, the 0 key, has id 112 and lands in row 3, column 1,
        // counted from 0.
        keypad->addWidget(k, i / 3, i % 3);
        keys_[static_cast<std::size_t>(i)] = k;
    }
    layout->addLayout(keypad);

    auto* affixes = new QGroupBox(this);
    affixes->setAccessibleName(QStringLiteral("Prefix and suffix"));
    auto* affixLayout = new QGridLayout(affixes);
    for (int i = 0; i < kAffixButtons; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(kAffixTexts[i]), affixes);
        r->setAccessibleName(r->text());
        // Checked by hand: remembered buttons of both kinds may show checked together.
        r->setAutoExclusive(false);
        r->setChecked(state_.remembered()[static_cast<std::size_t>(i)]);
        const int id = kFirstAffixButton + i;
        connect(r, &QRadioButton::clicked, this, [this, id] { command(id); });
        affixLayout->addWidget(r, i < 3 ? i : i - 3, i < 3 ? 0 : 1);
        affixes_[static_cast<std::size_t>(i)] = r;
    }
    layout->addWidget(affixes);

    auto* buttons = new QHBoxLayout;
    listview::AddDialogButtons(
        buttons, this, {{ui::IDOK, "&Dial"}, {kManualClear, "&Clear"}, {ui::IDCANCEL, "Cancel"}},
        ui::IDOK, [this](int id) { command(id); });
    layout->addLayout(buttons);
    box_->setFocus();
}

QRadioButton* ManualDialDialog::affixButton(int id) const {
    const int i = id - kFirstAffixButton;
    return i >= 0 && i < kAffixButtons ? affixes_[static_cast<std::size_t>(i)] : nullptr;
}

QPushButton* ManualDialDialog::keypadKey(int id) const {
    const int i = id - kFirstKeypadKey;
    return i >= 0 && i < 12 ? keys_[static_cast<std::size_t>(i)] : nullptr;
}

void ManualDialDialog::command(int id) {
    if (id >= kFirstKeypadKey && id < kFirstKeypadKey + 12) {
        const QChar key = QChar::fromLatin1(kKeypadKeys[id - kFirstKeypadKey]);
        box_->setEditText(state_.key(key, box_->currentText()));
    } else if (QRadioButton* r = affixButton(id)) {
        // One prefix and one suffix at a time.
        const bool prefix = id < kFirstAffixButton + 3;
        // Auto-exclusion is off, so the clicked button's kind is cleared here: id 121 clears 121
        // and 122 and leaves the prefixes alone. setChecked emits no clicked signal, so this does
        // not re-enter command.
        for (int other = 0; other < kAffixButtons; ++other) {
            const bool sameKind = (other < 3) == prefix;
            if (sameKind)
                affixes_[static_cast<std::size_t>(other)]->setChecked(false);
        }
        // The loop cleared this button too. Setting it again also keeps it on when the click had
        // just toggled a checked button off.
        r->setChecked(true);
        box_->setEditText(state_.chooseAffix(id, s_));
    } else if (id == kManualClear) {
        state_.clear();
        box_->setEditText(QString());
        // The buttons go back to those remembered from earlier dials, as when the dialog opened.
        for (int i = 0; i < kAffixButtons; ++i)
            affixes_[static_cast<std::size_t>(i)]->setChecked(
                state_.remembered()[static_cast<std::size_t>(i)]);
        box_->setFocus();
    } else if (id == ui::IDOK) {
        dial();
    } else if (id == ui::IDCANCEL) {
        reject();
    }
}

void ManualDialDialog::dial() {
    // Checked first, so without a modem neither the history nor the remembered buttons change.
    if (NoModem(s_)) {
        ui_.messageBox(this, res::LoadString(56), res::LoadString(res::kCaptionInformation),
                       ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return;
    }
    std::array<bool, kAffixButtons> checked{};
    for (int i = 0; i < kAffixButtons; ++i)
        checked[static_cast<std::size_t>(i)] = affixes_[static_cast<std::size_t>(i)]->isChecked();
    const QString number = state_.dial(box_->currentText(), checked);
    QStringList history;
    for (int i = 0; i < box_->count(); ++i)
        history << box_->itemText(i);
    const QStringList updated = AddToHistory(history, number);
    // AddToHistory returns the list unchanged or one entry longer, so the sizes tell whether the
    // number is new.
    if (updated.size() != history.size())
        box_->insertItem(0, number);
    // A failed write is reported but does not stop the call.
    if (!StoreManualHistory(updated))
        ui_.messageBox(this, QString::fromLatin1(kSettingsNotWrittenText),
                       res::LoadString(res::kCaptionError), ui::MB_OK | ui::MB_ICONSTOP);
    if (number.isEmpty()) {
        ui_.messageBox(this, res::LoadString(21), res::LoadString(res::kCaptionInformation),
                       ui::MB_OK | ui::MB_ICONQUESTION);
        box_->setFocus();
        return;
    }
    accept();
}

// Only the box takes the number; state_ reads it from there at the next keypad key or at Dial.
void ManualDialDialog::setNumber(const QString& number) {
    box_->setEditText(number.left(kManualNumberMax));
}

}  // namespace dialing

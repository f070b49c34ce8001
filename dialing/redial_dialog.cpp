/*
 * Lets the user switch redialing on or off and step the delay and the number of attempts with
 * arrow buttons. Every button ends in command, which passes the arrows to step and Save to save.
 * The arrows write straight through s_ into the caller's settings, so Cancel does not take their
 * changes back. The check box takes effect only in save, once all three keys are written.
 */
#include "dialing/redial_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/settings_keys.h"
#include "dialing/dialog_parts.h"
#include "listview/dialog_buttons.h"
#include "platform/ui.h"
#include "resources/strings.h"

namespace dialing {
namespace {

// Zero and negative values show as a blank edit at first; step writes the number itself, so after
// an arrow click zero appears as "0".
QString shown(int value) {
    return value > 0 ? QString::number(value) : QString();
}

// A caption inside the group.
QLabel* caption(const char* text, QWidget* group) {
    auto* l = new QLabel(QString::fromLatin1(text), group);
    BlackText(l);
    return l;
}

QLineEdit* valueEdit(QWidget* parent, int value, const char* name) {
    auto* e = new QLineEdit(shown(value), parent);
    // The user cannot type here, so step and save read back either a number or a blank, which
    // toInt turns into 0.
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignCenter);
    e->setAccessibleName(QString::fromLatin1(name));
    e->setMaximumWidth(48);
    return e;
}

}  // namespace

RedialDialog::RedialDialog(tv::AppSettings& s, ui::Ui& theUi, QWidget* owner)
    : FramedDialog(owner), s_(s), ui_(theUi) {
    setWindowTitle(QStringLiteral("Redial Settings"));
    setProperty("helpContext", kRedialHelpContext);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    QGroupBox* g = BlueGroup(this, "Redial Settings");
    auto* grid = new QGridLayout(g);
    enable_ = new QCheckBox(QStringLiteral("&Redial Enable"), g);
    enable_->setAccessibleName(QStringLiteral("Redial Enable"));
    enable_->setChecked(s_.Redial != 0);
    BlackText(enable_);
    grid->addWidget(enable_, 0, 0, 1, 4);

    // The id is captured by value because the connection outlives this call; the button's click
    // then goes through command like the dialog's own buttons.
    auto arrow = [this, g](const char* text, const char* name, int id) {
        auto* b = new QPushButton(QString::fromLatin1(text), g);
        b->setAccessibleName(QString::fromLatin1(name));
        b->setAutoDefault(true);  // Enter on a focused arrow steps, not Save
        b->setMaximumWidth(28);
        connect(b, &QPushButton::clicked, this, [this, id] { command(id); });
        return b;
    };
    delay_ = valueEdit(g, s_.RedialDelay, "Delay between attempts in seconds");
    grid->addWidget(caption("Delay (seconds)", g), 1, 0);
    grid->addWidget(arrow("<", "Shorter delay", kRedialDelayDown), 1, 1);
    grid->addWidget(delay_, 1, 2);
    grid->addWidget(arrow(">", "Longer delay", kRedialDelayUp), 1, 3);
    attempts_ = valueEdit(g, s_.RedialAttempts, "Number of attempts");
    grid->addWidget(caption("Attempts", g), 2, 0);
    grid->addWidget(arrow("<", "Fewer attempts", kRedialAttemptsDown), 2, 1);
    grid->addWidget(attempts_, 2, 2);
    grid->addWidget(arrow(">", "More attempts", kRedialAttemptsUp), 2, 3);
    layout->addWidget(g);

    auto* buttons = new QHBoxLayout;
    listview::AddDialogButtons(
        buttons, this,
        {{ui::IDOK, "&Save"}, {ui::IDCANCEL, "&Cancel"}, {kRedialHelpButton, "&Help"}}, ui::IDOK,
        [this](int id) { command(id); });
    layout->addLayout(buttons);
}

// Counts from the text shown and stores the result in both the setting and the edit, so the two
// agree afterwards. At 99 a step up stays at 99, and from a blank edit a step down gives 0.
void RedialDialog::step(QLineEdit* edit, int& value, int by) {
    value = std::clamp(edit->text().toInt() + by, 0, kRedialMax);
    edit->setText(QString::number(value));
}

void RedialDialog::command(int id) {
    switch (id) {
        case kRedialDelayUp:
            step(delay_, s_.RedialDelay, 1);
            break;
        case kRedialDelayDown:
            step(delay_, s_.RedialDelay, -1);
            break;
        case kRedialAttemptsUp:
            step(attempts_, s_.RedialAttempts, 1);
            break;
        case kRedialAttemptsDown:
            step(attempts_, s_.RedialAttempts, -1);
            break;
        case ui::IDOK:
            save();
            break;
        case ui::IDCANCEL:
            reject();
            break;
        case kRedialHelpButton:
            ui_.winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context, kRedialHelpContext);
            break;
        default:
            break;
    }
}

void RedialDialog::save() {
    const int redial = enable_->isChecked() ? 1 : 0;
    const int delay = std::clamp(delay_->text().toInt(), 0, kRedialMax);
    // The copy already holds the attempts, since step changed them in s_. Writing from a copy
    // leaves s_.Redial and the countdown untouched if a write fails.
    tv::AppSettings next = s_;
    next.Redial = redial;
    next.RedialDelay = delay;
    // The chain stops at the first key that fails; keys written before it stay written, and the
    // dialog remains open for another try or a cancel.
    const bool written = tv::WriteSetting(next, &tv::AppSettings::Redial) == 0 &&
                         tv::WriteSetting(next, &tv::AppSettings::RedialDelay) == 0 &&
                         tv::WriteSetting(next, &tv::AppSettings::RedialAttempts) == 0;
    if (!written) {
        ui_.messageBox(this, QString::fromLatin1(kSettingsNotWrittenText),
                       res::LoadString(res::kCaptionError), ui::MB_OK | ui::MB_ICONSTOP);
        return;
    }
    s_.Redial = redial;
    s_.RedialDelay = delay;
    // The countdown starts again from the new delay, so a value left from the old one is not used.
    s_.RedialCountdown = delay;
    accept();
}

}  // namespace dialing

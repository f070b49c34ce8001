/*
 * Lets the user edit the bar's letters and button size in two text fields filled from the
 * settings. Every button arrives by its id in one handler. OK reads both fields, stores and writes
 * each setting on its own, notifies the callback and closes; the other buttons leave the settings
 * alone.
 */
#include "listview/alphabet_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/settings.h"
#include "core/settings_keys.h"
#include "core/status.h"
#include "listview/alphabet_layout.h"
#include "listview/dialog_buttons.h"
#include "resources/strings.h"

namespace listview {

AlphabetChangeDialog::AlphabetChangeDialog(tv::App& app, QWidget* owner)
    : FramedDialog(owner), app_(app) {
    setWindowTitle(QStringLiteral("Alphabet Change"));
    setProperty("helpContext", kAlphabetHelpContext);  // F1 opens the same topic as &Help
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    auto* lettersLabel =
        new QLabel(QStringLiteral("Type in the alphabet of the desired language."), this);
    layout->addWidget(lettersLabel);
    letters_ = new QLineEdit(this);
    letters_->setAccessibleName(QStringLiteral("Alphabet"));
    lettersLabel->setBuddy(letters_);
    letters_->setMaxLength(kAlphabetMaxLetters);
    letters_->setProperty("controlId", kLetters);
    layout->addWidget(letters_);
    auto* sizeRow = new QHBoxLayout;
    auto* sizeLabel = new QLabel(QStringLiteral("Button Size"), this);
    sizeRow->addWidget(sizeLabel);
    size_ = new QLineEdit(this);
    sizeLabel->setBuddy(size_);  // its name for a screen reader
    size_->setMaxLength(5);
    size_->setFixedWidth(50);
    size_->setProperty("controlId", kSize);
    sizeRow->addWidget(size_);
    sizeRow->addStretch();
    layout->addLayout(sizeRow);
    auto* buttons = new QHBoxLayout;
    // Each button reports its id to the handler, so closing is decided there and not by the
    // buttons.
    AddDialogButtons(buttons, this,
                     {{kOk, "OK"}, {kHelp, "&Help"}, {kDefault, "&Default"}, {kCancel, "Cancel"}},
                     kOk, [this](int id) { ALPHACHANGEMSGPROC(id); });
    layout->addLayout(buttons);

    letters_->setText(app_.settings.Alphabet);
    size_->setText(QString::number(app_.settings.Bottons));
}

void AlphabetChangeDialog::ALPHACHANGEMSGPROC(int id) {
    switch (id) {
        case kOk: {
            const AlphabetChange c = ReadAlphabetChange(letters_->text(), size_->text());
            // The letters are stored and written before the size is looked at, so they stay
            // changed even if the size is refused and the dialog is then cancelled.
            app_.settings.Alphabet = c.letters;
            // A nonzero result means the write failed. That is reported but does not stop the OK:
            // the new value stays in memory and the size is handled next.
            if (const int rc = tv::WriteSetting(app_.settings, &tv::AppSettings::Alphabet); rc != 0)
                tv::ReportWriteFailure(this, QStringLiteral("The alphabet was not saved."), rc,
                                       QStringLiteral("TVPX.INI could not be written."));
            if (!c.sizeOk) {
                app_.ui().messageBox(this, QStringLiteral("Button size must be in range 10-30!"),
                                     res::LoadString(res::kCaptionInformation),
                                     ui::MB_OK | ui::MB_ICONINFORMATION);
                // Returning before accept() keeps the dialog open for another try; the stored size
                // is untouched and applied() has not run.
                size_->setFocus();
                return;
            }
            app_.settings.Bottons = c.size;
            if (const int rc = tv::WriteSetting(app_.settings, &tv::AppSettings::Bottons); rc != 0)
                tv::ReportWriteFailure(this, QStringLiteral("The button size was not saved."), rc,
                                       QStringLiteral("TVPX.INI could not be written."));
            // Called only after both settings hold their new values, so the receiver can read them
            // from the settings.
            if (applied)
                applied();
            // Qt sends no resize event when the size stays the same, so one extra pixel of height
            // makes the main window handle a real resize.
            if (QWidget* main = app_.mainWindow)
                main->resize(main->width(), main->height() + 1);
            accept();
            break;
        }
        // Refills the fields only; nothing is stored until OK, so Cancel still leaves the settings
        // as they were before this button.
        case kDefault:
            letters_->setText(res::LoadString(59));
            size_->setText(QString::number(kAlphabetDefaultSize));
            break;
        case kHelp:
            app_.ui().winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context,
                              kAlphabetHelpContext);
            break;
        case kCancel:
            reject();
            break;
        default:
            break;
    }
}

}  // namespace listview

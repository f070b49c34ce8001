/*
 * Builds three dialogs: which field each list column shows, what the fields are called, and which
 * key the speed search uses. Each constructor fills its boxes from the application's current
 * values and ties its buttons to one handler that switches on the control id. The column choices
 * and the speed key reach the application only through Save or OK. Field names instead pass
 * through a form object, which is handed the typed text when the name box loses focus and again on
 * OK.
 */
#include "listview/customise_dialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/app.h"
#include "core/status.h"
#include "engine/dbengine.h"
#include "listview/dialog_buttons.h"
#include "platform/ui.h"

namespace listview {

namespace {

const QString kHelpFile = QStringLiteral("TVPX.HLP");

// A row of push buttons, each sending its id to `handler`; the first is the default.
QHBoxLayout* buttonRow(QDialog* d, std::initializer_list<DialogButton> buttons,
                       const std::function<void(int)>& handler) {
    auto* row = new QHBoxLayout;
    // The first button's id is read here, so the list must hold at least one button.
    AddDialogButtons(row, d, buttons, buttons.begin()->id, handler);
    return row;
}

// A label that names its control for keyboard users and screen readers.
QLabel* labelFor(const QString& text, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // With a buddy set, the letter after "&" in the label moves the focus to the control. The
    // accessible name drops "&" and ":", so "Field &No:" is announced as "Field No".
    label->setBuddy(control);
    control->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    return label;
}

}  // namespace

// ---- List View ----

ListViewDialog::ListViewDialog(tv::App& app, QWidget* owner) : FramedDialog(owner), app_(app) {
    setWindowTitle(QStringLiteral("List View"));
    setProperty("helpContext", kListViewHelpContext);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    const QStringList entries = ColumnChoiceEntries(app.settings);
    const auto& choices = app.contactFile.view.columns.choices;
    for (int k = 1; k <= tv::kListColumns; ++k) {
        auto* combo = new QComboBox(this);
        // Control ids run on from the first box: column 1 has kListViewFirstCombo, column 2 the
        // next. The box for column k sits at index k - 1, the same index as its entry in the
        // stored choices.
        combo->setProperty("controlId", kListViewFirstCombo + k - 1);
        combo->setObjectName(QStringLiteral("combo%1").arg(kListViewFirstCombo + k - 1));
        combo->addItems(entries);
        const int choice = choices[k - 1];
        // A stored choice beyond the entries on offer falls back to the first one, and Save would
        // then store that.
        combo->setCurrentIndex(choice < entries.size() ? choice : 0);
        combos_[k - 1] = combo;
        grid->addWidget(labelFor(QStringLiteral("Column No. %1").arg(k), combo, this), k - 1, 0);
        grid->addWidget(combo, k - 1, 1);
    }
    grid->addLayout(buttonRow(this,
                              {{kListViewSave, "&Save"},
                               {2, "Cancel"},
                               {kListViewDefault, "&Default"},
                               {kListViewHelp, "&Help"}},
                              [this](int id) { LISTVIEWMSGPROC(id); }),
                    tv::kListColumns, 0, 1, 2);
}

int ListViewDialog::exec() {
    // The columns stay as they are while a call runs.
    if (app_.mainWindowLink.dialBoxOpen()) {
        // The caller gets 0, the same result as Cancel, and the dialog is not shown.
        setResult(0);
        return 0;
    }
    return FramedDialog::exec();
}

void ListViewDialog::LISTVIEWMSGPROC(int id) {
    switch (id) {
        case kListViewSave: {
            auto& choices = app_.contactFile.view.columns.choices;
            // A box with nothing selected reports -1, which would turn into 65535 as an unsigned
            // 16-bit value; it is stored as 0 instead.
            for (int k = 0; k < tv::kListColumns; ++k)
                choices[k] = static_cast<std::uint16_t>(std::max(0, combos_[k]->currentIndex()));
            // Called once all the choices are stored and before the dialog closes, so the callback
            // already sees the new columns.
            if (saved)
                saved();
            done(1);
            break;
        }
        case kListViewCancel:
            done(0);
            break;
        case kListViewDefault:
            // Only the boxes change here. The defaults take effect with Save, and Cancel still
            // drops them.
            for (int k = 0; k < tv::kListColumns; ++k)
                combos_[k]->setCurrentIndex(kDefaultColumnChoices[k]);
            break;
        case kListViewHelp:
            app_.ui().winHelp(kHelpFile, ui::HelpCommand::Context, kListViewHelpContext);
            break;
        default:
            break;
    }
}

// ---- Change Field Names ----

FieldNamesDialog::FieldNamesDialog(tv::App& app, QWidget* owner)
    : FramedDialog(owner), app_(app), form_(app.settings) {
    setWindowTitle(QStringLiteral("Change Field Names"));
    setProperty("helpContext", kFieldNamesHelpContext);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    fields_ = new QComboBox(this);
    fields_->setProperty("controlId", kFieldNumberBox);
    fields_->addItems(FieldNumberEntries());
    name_ = new QLineEdit(this);
    name_->setProperty("controlId", kFieldNameEdit);
    name_->setMaxLength(tv::kCapFieldCaption - 1);
    // The filter lets the dialog notice when the name box loses focus, which is when the typed
    // name is handed to the form.
    name_->installEventFilter(this);
    grid->addWidget(labelFor(QStringLiteral("Field &No:"), fields_, this), 0, 0);
    grid->addWidget(fields_, 0, 1);
    grid->addWidget(labelFor(QStringLiteral("Field N&ame"), name_, this), 1, 0);
    grid->addWidget(name_, 1, 1);
    grid->addLayout(buttonRow(this,
                              {{kFieldNamesOk, "OK"},
                               {kFieldNamesCancel, "Cancel"},
                               {kFieldNamesDefault, "&Default"},
                               {kFieldNamesHelp, "&Help"}},
                              [this](int id) { CHANGEFIELDSMSGPROC(id); }),
                    2, 0, 1, 2);
    fields_->setCurrentIndex(0);
    // The activated signal comes only from a choice made by the user, not from setCurrentIndex, so
    // the first field's name is loaded by hand.
    name_->setText(form_.select(0));
    connect(fields_, &QComboBox::activated, this,
            [this](int) { CHANGEFIELDSMSGPROC(kFieldNumberBox); });
}

bool FieldNamesDialog::eventFilter(QObject* watched, QEvent* event) {
    // Moving from the name box to the number box hands over the text while the form is still on
    // the old field; the selection that follows replaces the text. The event is passed on
    // afterwards, so the box still handles its own loss of focus.
    if (watched == name_ && event->type() == QEvent::FocusOut)
        CHANGEFIELDSMSGPROC(kFieldNameEdit);
    return FramedDialog::eventFilter(watched, event);
}

void FieldNamesDialog::CHANGEFIELDSMSGPROC(int id) {
    switch (id) {
        case kFieldNumberBox:
            name_->setText(form_.select(fields_->currentIndex()));
            break;
        case kFieldNameEdit:
            form_.take(name_->text());
            break;
        case kFieldNamesOk: {
            // The text is passed along here because Enter can trigger OK while the name box still
            // has the focus, with no focus change to hand it over.
            const bool written = form_.ok(name_->text());
            if (saved)
                saved();  // the names are in memory either way
            // A failed write is reported, but the dialog still closes with 1, as it does after a
            // successful one.
            if (!written)
                (void)tv::ReportWriteFailure(
                    this, QStringLiteral("The field names were not saved."), db::e4write);
            done(1);
            break;
        }
        case kFieldNamesCancel:
            done(0);
            break;
        case kFieldNamesDefault:
            name_->setText(form_.defaults());
            break;
        case kFieldNamesHelp:
            app_.ui().winHelp(kHelpFile, ui::HelpCommand::Context, kFieldNamesHelpContext);
            break;
        default:
            break;
    }
}

// ---- Speed Search Key Select ----

SpeedKeyDialog::SpeedKeyDialog(tv::App& app, QWidget* owner) : FramedDialog(owner), app_(app) {
    setWindowTitle(QStringLiteral("Speed Search Key Select"));
    setProperty("helpContext", kSpeedKeyHelpContext);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    keys_ = new QComboBox(this);
    keys_->setProperty("controlId", kSpeedKeyBox);
    const QStringList entries = SpeedKeyEntries(app.contactFile.data(), app.settings);
    keys_->addItems(entries);
    keys_->setCurrentIndex(SpeedKeyEntryOf(entries, app.contactFile.view.speedTag));
    auto* label =
        labelFor(QStringLiteral("Select \"Key\" for the Speed Search funtion"), keys_, this);
    // Replaces the name labelFor has just set, which was the whole label sentence, so it must come
    // after that call.
    keys_->setAccessibleName(QStringLiteral("Speed search key"));
    grid->addWidget(label, 0, 0);
    grid->addWidget(keys_, 1, 0);
    grid->addLayout(buttonRow(this,
                              {{kSpeedKeyOk, "OK"},
                               {kSpeedKeyHelp, "&Help"},
                               {kSpeedKeyDefault, "&Default"},
                               {kSpeedKeyCancel, "Cancel"}},
                              [this](int id) { SPEEDKEY_SELECTMSGPROC(id); }),
                    2, 0);
}

void SpeedKeyDialog::SPEEDKEY_SELECTMSGPROC(int id) {
    switch (id) {
        case kSpeedKeyOk:
            // With no entry selected the index is -1 and the stored key stays as it is, though the
            // dialog still closes with 1.
            if (keys_->currentIndex() >= 0)
                app_.contactFile.view.speedTag = SpeedKeyTagOf(keys_->currentText());
            done(1);
            break;
        case kSpeedKeyCancel:
            done(0);
            break;
        case kSpeedKeyDefault:
            // Goes back to the first entry, or to no selection when the box is empty. The stored
            // key changes only with OK.
            keys_->setCurrentIndex(keys_->count() > 0 ? 0 : -1);
            break;
        case kSpeedKeyHelp:
            app_.ui().winHelp(kHelpFile, ui::HelpCommand::Context, kSpeedKeyHelpContext);
            break;
        default:
            break;
    }
}

}  // namespace listview

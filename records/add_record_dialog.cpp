/*
 * Lets the user enter contacts one after another and appends each to the contact file. The buttons
 * go through ADDRECMSGPROC, and saving, repeating an entry and applying case rules all use the
 * application's shared contactRecord as their work buffer. unsaved_ tells whether typed text would
 * be lost on leaving; saved_ tells whether a save was tried. The list behind is refreshed only in
 * exit(), so a run of entries costs one refresh.
 */
#include "records/add_record_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/app.h"
#include "core/contact_store.h"
#include "core/main_children.h"
#include "core/order_cursor.h"
#include "core/record_store.h"
#include "core/settings.h"
#include "core/status.h"
#include "platform/profile.h"
#include "records/ansi_input.h"
#include "records/contact_texts.h"
#include "records/dialog_messages.h"
#include "records/form_rules.h"
#include "records/record_form_widget.h"
#include "resources/strings.h"

namespace records {

namespace {
const QString kDisplay = QStringLiteral("Display");
const QString kCase = QStringLiteral("Case");
}  // namespace

AddRecordDialog::AddRecordDialog(tv::App& app, tv::RecordListOps* list, QWidget* owner)
    : FramedDialog(owner), app_(app), list_(list), form_(new RecordFormWidget(app, this)) {
    setWindowTitle(QStringLiteral("Add Record"));
    setProperty("helpContext", kAddHelpTopic);
    // Ditto becomes available only after save() has added a contact.
    form_->button(kDittoButton)->setEnabled(false);
    // Starts as the last Save left it; without a stored value the box is off.
    form_->ignoreCase()->setChecked(
        profile::GetPrivateProfileInt(kDisplay, kCase, 0, QString::fromLatin1(tv::kSettingsFile)) !=
        0);
    for (int id : {kSaveButton, kDittoButton, kHelpButton, kExitButton})
        connect(form_->button(id), &QPushButton::clicked, this, [this, id] { ADDRECMSGPROC(id); });
    connect(form_->ignoreCase(), &QCheckBox::clicked, this,
            [this] { ADDRECMSGPROC(kIgnoreCaseBox); });
    connect(form_, &RecordFormWidget::edited, this, [this] {
        // Changes made through setFormQuietly are not the user's typing and must not bring up the
        // question in exit().
        if (!quiet_)
            unsaved_ = true;
    });
    connect(form_, &RecordFormWidget::boxLeft, this, &AddRecordDialog::boxLeft);
    form_->edit(kTitleBox)->setFocus();
}

// Runs `change` without marking the form as unsaved. quiet_ is a plain flag, not a count, so calls
// must not be nested: the inner one would end the quiet for the outer one.
void AddRecordDialog::setFormQuietly(const std::function<void()>& change) {
    quiet_ = true;
    change();
    quiet_ = false;
}

void AddRecordDialog::boxLeft(int control) {
    const FormBox* box = FindBox(control);
    if (!box || form_->ignoreCase()->isChecked() || !unsaved_ || box->rule == CaseRule::None)
        return;
    tv::ContactRecord& rec = app_.contactRecord;
    // The text goes through the record field and back, so the box shows the value as the record
    // holds it once the rule is applied.
    form_->readBox(*box, rec);
    ApplyCaseRule(box->rule, MemberOf(rec, *box));
    QLineEdit* e = form_->edit(control);
    const QString shown = Text(MemberOf(rec, *box));
    // Setting the text moves the cursor to the end and clears the undo history, so a box that is
    // already right is left alone.
    if (e->text() != shown)
        e->setText(shown);
}

void AddRecordDialog::ADDRECMSGPROC(int control) {
    switch (control) {
        case kSaveButton:
            save();
            break;
        case kDittoButton:
            ditto();
            break;
        case kIgnoreCaseBox:
            break;  // the box holds the flag; Save writes it
        case kHelpButton:
            app_.ui().winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context, kAddHelpTopic);
            break;
        case kExitButton:
            exit();
            break;
        default:
            break;
    }
}

void AddRecordDialog::save() {
    // Enter saves without the focus leaving the box: its case rule applies as it would
    // when the click on Save took the focus away.
    for (const FormBox& b : FormBoxes())
        if (form_->edit(b.control)->hasFocus())
            boxLeft(b.control);
    app_.ui().setCursor(ui::Cursor::Wait);
    tv::ContactRecord& rec = app_.contactRecord;
    // boxLeft() and ditto() leave values in the shared record, so each save starts from an empty
    // one.
    rec = tv::ContactRecord{};
    saved_ = true;
    unsaved_ = false;
    // The flag is a convenience: the entry goes in even when TVPX.INI cannot be written.
    (void)tv::WriteSettingInt(kDisplay, kCase, form_->ignoreCase()->isChecked() ? 1 : 0);
    form_->readBoxes(rec);
    // The result is the control number of a box that still has to be filled, or 0 when the entry
    // will do; that box gets the focus.
    if (const int missing = MissingForAdd(rec)) {
        app_.ui().setCursor(ui::Cursor::Arrow);
        app_.ui().beep();
        InfoString(this, 3);
        form_->edit(missing)->setFocus();
        // Empties the shared record again so that the refused entry does not linger there; the
        // form still holds the text.
        rec = tv::ContactRecord{};
        unsaved_ = true;  // what was typed is still there
        return;
    }
    form_->readChoices(rec);
    form_->edit(kTitleBox)->setFocus();
    // The stored note and the ISMEMO flag are both made from the same text, so the record agrees
    // with the note appended with it.
    const QByteArray note = StoredNote(form_->notes()->note());
    rec.ISMEMO = NoteFlag(form_->notes()->note());
    long recno = 0;
    const int rc = app_.contactFile.AppendContact(rec, note, recno);
    app_.ui().setCursor(ui::Cursor::Arrow);
    if (rc != 0) {
        // The form keeps the entry so nothing typed is lost.
        tv::ReportWriteFailure(this, QStringLiteral("The contact was not added."), rc,
                               QString::fromStdString(app_.contactFile.lastErrorText()));
        unsaved_ = true;
        return;
    }
    // There may be no list. Otherwise the new contact becomes its current record now, though the
    // rows are read again only in exit().
    if (list_)
        list_->setCurrentRecNo(recno);
    setFormQuietly([this] { form_->clear(); });
    form_->button(kDittoButton)->setEnabled(true);
    unsaved_ = false;
}

void AddRecordDialog::ditto() {
    // Disabled first, so Ditto works once for each contact added and stays off even when the read
    // below fails.
    form_->button(kDittoButton)->setEnabled(false);
    tv::ContactRecord& rec = app_.contactRecord;
    long recno = 0;
    {
        // The block ends the cursor before the note is read; the record number is taken while the
        // cursor still stands on the contact.
        tv::OrderCursor cursor(app_.contactFile);
        if (cursor.last() != 0 || cursor.read(rec) != 0)
            return;
        recno = cursor.recno();
    }
    // Not done quietly, unlike the clearing in save(): a copied entry is a new one, and an edit
    // signalled here counts as unsaved.
    form_->fill(rec);
    QByteArray note;
    // The note is not part of the record and is fetched by record number. If that fails the user
    // is told, but the boxes already filled stay.
    const int rc = app_.contactFile.ReadNote(recno, note);
    if (rc != 0)
        tv::StringBox(this, 39, res::kCaptionError, ui::MB_OK);
    else if (!note.isEmpty())
        form_->notes()->setNote(ShownNote(note.constData(), note.size()));
    form_->edit(kTitleBox)->setFocus();
}

void AddRecordDialog::exit() {
    app_.ui().setCursor(ui::Cursor::Wait);
    if (unsaved_) {
        const int answer = app_.ui().messageBox(
            this, QStringLiteral("Entry has not been saved \nIgnore this entry!"),
            res::LoadString(res::kCaptionInformation), ui::MB_YESNO | ui::MB_ICONQUESTION);
        // Only No goes back to the form; another answer drops the entry and closes the dialog.
        if (answer == ui::IDNO) {
            app_.ui().setCursor(ui::Cursor::Arrow);
            return;
        }
    }
    if (saved_ && list_) {
        list_->setEraseOnce(true);
        tv::CountContacts();
        list_->ReadFirst();
        const int row = list_->selectedRow();
        if (row >= 0) {
            // The selection is carried across RecomputeLayout as a record number, since a row
            // stands for a record only in the present layout. With no row selected the list is
            // filled from its top.
            const long recno = list_->RecordOfRow(row);
            list_->RecomputeLayout();
            list_->ShowFromRecord(recno);
        } else {
            list_->FillFromTop();
        }
        list_->repaint();
    }
    app_.ui().setCursor(ui::Cursor::Arrow);
    done(0);
}

// Escape reaches a QDialog here, so it asks about unsaved text just as the Exit button does.
// exit() closes through done(), which does not call reject() again.
void AddRecordDialog::reject() {
    exit();
}

}  // namespace records

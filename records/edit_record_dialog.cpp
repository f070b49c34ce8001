/*
 * One contact is edited in a shared form while a session object holds its lock. Opening locks and
 * reads the record, reports obstacles and fills the form, and must succeed before the dialog has
 * anything to show. Saving checks the boxes, writes through the session and repositions the main
 * list; leaving any other way cancels the session.
 */
#include "records/edit_record_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/app.h"
#include "core/contact_store.h"
#include "core/main_children.h"
#include "core/record_store.h"
#include "core/status.h"
#include "records/ansi_input.h"
#include "records/dialog_messages.h"
#include "records/edit_session.h"
#include "records/form_rules.h"
#include "records/record_form_widget.h"
#include "resources/strings.h"

namespace records {

EditRecordDialog::EditRecordDialog(tv::App& app, tv::RecordListOps* list, QWidget* owner)
    : FramedDialog(owner),
      app_(app),
      list_(list),
      form_(new RecordFormWidget(app, this)),
      session_(std::make_unique<EditSession>(app.contactFile, app.contactFile.readOnly)) {
    setWindowTitle(QStringLiteral("Edit Record"));
    setProperty("helpContext", kEditHelpTopic);
    form_->group()->setTitle(QStringLiteral("Edit Record"));
    // The form also carries "Ditto Fields" and "Ignore Case", which have no handling in this
    // dialog.
    for (QWidget* w : {static_cast<QWidget*>(form_->button(kDittoButton)),
                       static_cast<QWidget*>(form_->ignoreCase())}) {
        w->setEnabled(false);
        w->hide();
    }
    for (int id : {kSaveButton, kHelpButton, kExitButton})
        connect(form_->button(id), &QPushButton::clicked, this, [this, id] { EDITRECMSGPROC(id); });
}

// Defined here, where EditSession is a complete type, as the unique_ptr needs it for deletion.
EditRecordDialog::~EditRecordDialog() = default;

bool EditRecordDialog::open(long recno) {
    // The application's current record is passed in to supply values the file has no column for,
    // and is then replaced by what was read.
    session_->open(recno, app_.contactRecord);
    if (!TellOpenedSession(*session_, this))
        return false;
    app_.contactRecord = session_->record();
    form_->fill(session_->record());
    if (session_->noteReadable())
        form_->notes()->setNote(ShownNote(session_->note().constData(), session_->note().size()));
    const bool editable = session_->editable();
    form_->button(kSaveButton)->setEnabled(editable);
    form_->setViewOnly(!editable);
    // A note that could not be read is shown empty and never saved over.
    form_->notes()->setReadOnly(!editable || !session_->noteReadable());
    form_->edit(kTitleBox)->setFocus();
    return true;
}

void EditRecordDialog::EDITRECMSGPROC(int control) {
    switch (control) {
        case kSaveButton:
            if (session_->editable())
                save();
            break;
        case kHelpButton:
            app_.ui().winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context, kEditHelpTopic);
            break;
        case kExitButton:
            reject();
            break;
        default:
            break;
    }
}

void EditRecordDialog::save() {
    // Starting from the record as read preserves whatever the form does not overwrite.
    tv::ContactRecord rec = session_->record();
    form_->readBoxes(rec);
    // A nonzero result is the number of the box to fill in, which gets the focus. Nothing has been
    // written yet and the lock is still held.
    if (const int missing = MissingForEdit(rec)) {
        app_.ui().beep();
        InfoString(this, 3);
        form_->edit(missing)->setFocus();
        return;
    }
    form_->readChoices(rec);
    app_.ui().setCursor(ui::Cursor::Wait);
    tv::CountContacts();
    const QByteArray note = StoredNote(form_->notes()->note());
    // The flag follows the note's text only if the note was read; otherwise the session keeps the
    // old flag and ignores the note passed to it.
    if (session_->noteReadable())
        rec.ISMEMO = NoteFlag(form_->notes()->note());
    const int rc = session_->save(rec, &note);
    app_.ui().setCursor(ui::Cursor::Arrow);
    // The dialog stays open with the typed text. The lock is gone by now, but the session remains
    // editable, so Save can be tried again.
    if (rc != 0) {
        tv::ReportWriteFailure(this, QStringLiteral("The contact was not saved."), rc,
                               QString::fromStdString(app_.contactFile.lastErrorText()));
        return;
    }
    app_.contactRecord = rec;
    if (list_) {
        list_->setEraseOnce(true);
        list_->ShowFromRecord(session_->recno());
    }
    done(0);
}

// Releases the lock before closing. A successful save calls done() directly, since the session has
// already given the lock up.
void EditRecordDialog::reject() {
    session_->cancel();
    done(0);
}

}  // namespace records

/*
 * Lets the user edit one contact's note through an EditSession that lives as long as the dialog.
 * open() must succeed before the dialog is run, since it loads the record, fills the controls and
 * decides whether saving is allowed. The buttons arrive at NOTEMSGPROC, which leads to save() or
 * reject(). A successful save closes with result 1 and a cancel with 0, while a failed save leaves
 * the dialog open.
 */
#include "records/note_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/contact_store.h"
#include "core/main_children.h"
#include "core/status.h"
#include "listview/dialog_buttons.h"
#include "records/ansi_input.h"
#include "records/contact_texts.h"
#include "records/dialog_messages.h"
#include "records/edit_session.h"
#include "records/form_rules.h"
#include "records/record_form.h"
#include "resources/strings.h"

namespace records {

NoteDialog::NoteDialog(tv::App& app, tv::RecordListOps* list, QWidget* owner)
    : FramedDialog(owner),
      app_(app),
      list_(list),
      session_(std::make_unique<EditSession>(app.contactFile, app.contactFile.readOnly)) {
    setWindowTitle(QStringLiteral("Attach Note"));
    setProperty("helpContext", kNoteHelpTopic);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 12);
    auto* group = new QGroupBox(QStringLiteral("Attach Note To:"), this);
    group->setObjectName(QStringLiteral("group%1").arg(kNoteGroup));
    group->setStyleSheet(QStringLiteral("QGroupBox::title { color: blue; }"));
    auto* inner = new QVBoxLayout(group);
    owner_ = new QLabel(group);
    owner_->setObjectName(QStringLiteral("static%1").arg(kNoteOwner));
    owner_->setTextFormat(Qt::PlainText);
    owner_->setAlignment(Qt::AlignHCenter);
    owner_->setAccessibleName(QStringLiteral("Whose note"));
    inner->addWidget(owner_);
    note_ = new NoteEdit(kNoteLimit, group);
    note_->setObjectName(QStringLiteral("edit%1").arg(kNoteBox));
    note_->setAccessibleName(QStringLiteral("Note"));
    inner->addWidget(note_, 1);
    outer->addWidget(group, 1);
    auto* buttons = new QHBoxLayout;
    // The button kept in save_ is the first one returned, so Save has to stay first in this list.
    save_ =
        listview::AddDialogButtons(
            buttons, this, {{kNoteSave, "&Save"}, {kNoteHelp, "&Help"}, {kNoteCancel, "Cancel"}},
            kNoteSave, [this](int id) { NOTEMSGPROC(id); })
            .front();
    outer->addLayout(buttons);
    resize(460, 260);
}

// Defined here because the header only declares EditSession, and destroying the unique_ptr needs
// the complete type.
NoteDialog::~NoteDialog() = default;

bool NoteDialog::open(long recno, int row) {
    row_ = row;
    session_->open(recno, app_.contactRecord);
    // On false the controls and the shared record have not been touched yet, and the caller must
    // not run the dialog.
    if (!TellOpenedSession(*session_, this))
        return false;
    app_.contactRecord = session_->record();
    owner_->setText(NoteOwnerText(session_->record()));
    if (session_->noteReadable())
        note_->setNote(ShownNote(session_->note().constData(), session_->note().size()));
    // A note that could not be read is only viewed: saving would overwrite it with nothing.
    const bool editable = session_->editable() && session_->noteReadable();
    // Both controls follow the same flag, so a note that cannot be saved cannot be typed into
    // either.
    save_->setEnabled(editable);
    note_->setReadOnly(!editable);
    note_->setFocus();
    return true;
}

void NoteDialog::NOTEMSGPROC(int control) {
    switch (control) {
        case kNoteSave:
            // NOTEMSGPROC is public and can be called with this id directly, so the button's state
            // is tested here as well as by the button itself.
            if (save_->isEnabled())
                save();
            break;
        case kNoteHelp:
            app_.ui().winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context, kNoteHelpTopic);
            break;
        case kNoteCancel:
            reject();
            break;
        default:
            break;
    }
}

void NoteDialog::save() {
    app_.ui().setCursor(ui::Cursor::Wait);
    // The flag is changed in a copy, and the shared record takes it over only once the write has
    // succeeded.
    tv::ContactRecord rec = session_->record();
    // The flag is taken from the text in the box before StoredNote converts it: a note of one
    // character gives 'F', one of two gives 'T'.
    rec.ISMEMO = NoteFlag(note_->note());
    const QByteArray note = StoredNote(note_->note());
    const int rc = session_->save(rec, &note);
    // The normal cursor comes back before the result is tested, so a failure message does not
    // appear under the wait cursor.
    app_.ui().setCursor(ui::Cursor::Arrow);
    if (rc != 0) {
        tv::ReportWriteFailure(this, QStringLiteral("The note was not saved."), rc,
                               QString::fromStdString(app_.contactFile.lastErrorText()));
        // Returning without done() keeps the typed note on screen for another try.
        return;
    }
    app_.contactRecord = rec;
    if (list_) {
        list_->setEraseOnce(true);
        // Showing the list again from the record in its top row keeps the scroll position, so row_
        // can be selected again afterwards. A list without a top record is not reloaded.
        const long top = list_->RecordOfRow(0);
        if (top > 0)
            list_->ShowFromRecord(top);
        list_->selectRow(row_);
    }
    done(1);
}

// The session is cancelled before the dialog closes, so leaving without saving does not keep it
// open.
void NoteDialog::reject() {
    session_->cancel();
    done(0);
}

}  // namespace records

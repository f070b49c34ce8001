/*
 * Message boxes for the record dialogs are put together here, with text taken either from the
 * string table by number or from the caller. On top of them sits the report on a newly opened
 * session, whose return value tells the caller whether to go on.
 */
#include "records/dialog_messages.h"

#include "core/app.h"
#include "records/edit_session.h"
#include "resources/strings.h"

namespace records {

void InfoString(QWidget* owner, int id) {
    tv::StringBox(owner, id, res::kCaptionInformation, ui::MB_OK | ui::MB_ICONINFORMATION);
}

void InfoText(QWidget* owner, const QString& text) {
    tv::App::current().ui().messageBox(owner, text, res::LoadString(res::kCaptionInformation),
                                       ui::MB_OK | ui::MB_ICONINFORMATION);
}

void ErrorText(QWidget* owner, const QString& text) {
    tv::App::current().ui().messageBox(owner, text, res::LoadString(res::kCaptionError), ui::MB_OK);
}

bool TellOpenedSession(const EditSession& session, QWidget* owner) {
    using Access = EditSession::Access;
    // Tested first, because without a record the remaining messages would have no subject.
    if (session.access() == Access::Unreadable) {
        ErrorText(owner, QString::fromLatin1(kRecordMissingText));
        return false;
    }
    // A locked note does not end the report: this box can be followed by one about the record's
    // access.
    if (!session.noteReadable())
        tv::StringBox(owner, 39, res::kCaptionError, ui::MB_OK);
    switch (session.access()) {
        case Access::LockedByOther:
            InfoString(owner, 22);
            break;
        case Access::DeletedByOther:
            InfoText(owner, QString::fromLatin1(kDeletedByOtherText));
            break;
        case Access::ReadOnlyFile:
            InfoString(owner, 55);
            break;
        case Access::Edit:
        // Already handled above; listed so that the switch names each access value.
        case Access::Unreadable:
            break;
    }
    return true;
}

}  // namespace records

#include "records/edit_session.h"

#include "core/contact_store.h"
#include "engine/dbengine.h"

namespace records {

EditSession::EditSession(tv::ContactStore& store, bool readOnlyFile)
    : store_(store), readOnlyFile_(readOnlyFile) {}

EditSession::~EditSession() {
    release();
}

void EditSession::open(long recno, const tv::ContactRecord& rec) {
    release();
    recno_ = recno;
    record_ = rec;
    note_.clear();
    if (readOnlyFile_) {
        access_ = Access::ReadOnlyFile;
    } else if (store_.LockRecord(recno) == db::r4locked) {
        access_ = Access::LockedByOther;
    } else {
        locked_ = true;
        access_ = Access::Edit;
    }
    if (store_.ReadContact(recno, record_) != 0) {
        access_ = Access::Unreadable;
        release();
        return;
    }
    if (locked_ && db::D4DELETED(store_.data())) {
        access_ = Access::DeletedByOther;
        release();
    }
    // Under the lock, the note is read without giving the lock up.
    noteResult_ = locked_ ? store_.ReadNoteHeld(recno, note_) : store_.ReadNote(recno, note_);
}

int EditSession::save(const tv::ContactRecord& rec, const QByteArray* note) {
    if (!editable())
        return db::e4parm;
    const QByteArray* saved = noteReadable() ? note : nullptr;
    tv::ContactRecord toWrite = rec;
    if (!saved)
        toWrite.ISMEMO = record_.ISMEMO;  // the flag goes with the note: both stay as read
    const int rc = store_.SaveContact(recno_, toWrite, saved);
    locked_ = false;  // released by the save, and by a refused one too
    if (rc == 0) {
        record_ = toWrite;
        if (note && noteReadable())
            note_ = *note;
    }
    return rc;
}

void EditSession::cancel() {
    release();
}

void EditSession::release() {
    if (!locked_)
        return;
    locked_ = false;
    (void)store_.UnlockRecord();  // a release that fails leaves nothing written to report
}

}  // namespace records

/*
 * Appends, reads and saves contacts and their notes in the open table, using TableStore's helpers
 * for locks, errors and refused changes. A write first fills the record buffer and then reaches
 * the file in one step, D4APPEND or writeAndUnlock, so the fields and the note go in together.
 * With no table open, the calls that return a code answer e4parm.
 */
#include "core/contact_store.h"

namespace tv {

QString RestingStatusText(unsigned long total) {
    return QStringLiteral("Total number of records. ") + QString::number(total);
}

int ContactStore::AppendContact(const ContactRecord& rec, long& recno) {
    return AppendContact(rec, QByteArray(), recno);
}

int ContactStore::AppendContact(const ContactRecord& rec, const QByteArray& note, long& recno) {
    recno = 0;
    db::Data4* d = data();
    if (!d)
        return db::e4parm;
    // Taken before the append starts, because a refused append hands it to dropRefusedChange; 0
    // stands for a handle at end of file.
    const long stoodOn = db::D4EOF(d) ? 0 : db::D4RECNO(d);
    int rc = db::D4APPEND_START(d, 0);
    if (rc == 0) {
        // The buffer starts as a copy of the current record, deletion mark included; a new
        // contact is never born deleted.
        db::D4RECALL(d);
        tv::AssignContactFields(d, rec);
        if (!note.isEmpty()) {
            db::Field4* memo = db::D4FIELD(d, "MEMO");
            const QByteArray terminated = note;  // constData() is NUL-terminated
            rc = memo ? db::F4MEMO_ASSIGN(memo, terminated.constData()) : db::e4memo;
        }
        // A note that could not be assigned skips the append, so the contact never goes in without
        // it.
        if (rc == 0)
            rc = withOneAttempt([&] { return db::D4APPEND(d); });
    }
    if (rc != 0)
        return dropRefusedChange(rc, stoodOn);  // the append is dropped, never made later
    recno = db::D4RECNO(d);
    return withOneAttempt([&] { return db::D4UNLOCK(d); });
}

void ContactStore::AssignContactFields(const ContactRecord& rec) {
    if (data())
        tv::AssignContactFields(data(), rec);
}

int ContactStore::ReadContact(long recno, ContactRecord& rec) {
    const int rc = tv::ReadContact(data(), recno, rec);
    // Without a table the read returned e4parm before it reached the engine, so there is no error
    // to take.
    if (rc != 0 && data())
        takeError();
    return rc;
}

int ContactStore::WriteContact(long recno, const ContactRecord& rec) {
    return SaveContact(recno, rec, nullptr);
}

int ContactStore::ReadNote(long recno, QByteArray& text) {
    text.clear();
    db::Data4* d = data();
    if (!d)
        return db::e4parm;
    (void)withOneAttempt([&] { return db::D4UNLOCK(d); });
    return ReadNoteHeld(recno, text);
}

int ContactStore::ReadNoteHeld(long recno, QByteArray& text) {
    text.clear();
    db::Data4* d = data();
    if (!d)
        return db::e4parm;
    db::Field4* memo = db::D4FIELD(d, "MEMO");
    if (!memo)
        return db::e4memo;
    int rc = db::D4GO(d, recno);
    if (rc != 0) {
        takeError();
        return rc;
    }
    // Drops any earlier error, which the check after F4MEMO_PTR would otherwise take for a failed
    // memo read.
    takeError();
    const char* note = db::F4MEMO_PTR(memo);
    // The engine reports a memo it could not read (locked by a writer, or damaged) in its
    // error code and gives an empty text.
    rc = takeError();
    // A null pointer with no error code still counts as a failure, so 0 is never returned without
    // a note text.
    if (!note)
        return rc != 0 ? rc : db::e4memo;
    if (rc != 0)
        return rc;
    text = QByteArray(note, static_cast<qsizetype>(db::F4MEMO_LEN(memo)));
    return 0;
}

int ContactStore::SaveContact(long recno, const ContactRecord& rec, const QByteArray* note) {
    db::Data4* d = data();
    if (!d)
        return db::e4parm;
    db::Field4* memo = db::D4FIELD(d, "MEMO");
    // Tested before the move and the assignments, so a missing MEMO leaves the buffer untouched;
    // without a note to save it does not matter.
    if (note && !memo)
        return db::e4memo;
    // Assigning after a refused move would overwrite whichever record the handle stands on.
    int rc = db::D4GO(d, recno);
    if (rc != 0) {
        // The caller may hold the record's lock from its edit, so it is released here too; the
        // unlock's own result is ignored because the refused move is what gets reported.
        takeError();
        (void)withOneAttempt([&] { return db::D4UNLOCK(d); });
        return rc;
    }
    tv::AssignContactFields(d, rec);
    if (note) {
        const QByteArray terminated = *note;  // constData() is NUL-terminated
        rc = db::F4MEMO_ASSIGN(memo, terminated.constData());
    }
    // Reached with a failed memo assignment as well: the fields are already in the buffer, so the
    // change still has to be dropped and the locks released.
    return writeAndUnlock(rc, recno);
}

int ContactStore::WriteNote(long recno, const QByteArray& text) {
    db::Data4* d = data();
    if (!d)
        return db::e4parm;
    // A refused unlock ends the call before the handle moves or MEMO is assigned.
    int rc = withOneAttempt([&] { return db::D4UNLOCK(d); });
    if (rc != 0)
        return dropRefusedChange(rc, db::D4RECNO(d));
    db::Field4* memo = db::D4FIELD(d, "MEMO");
    if (!memo)
        return db::e4memo;
    rc = db::D4GO(d, recno);
    if (rc != 0) {
        takeError();
        return rc;
    }
    const QByteArray terminated = text;  // constData() is NUL-terminated
    rc = db::F4MEMO_ASSIGN(memo, terminated.constData());
    return writeAndUnlock(rc, recno);
}

// The count is kept for total() and statusText(), which go on showing it after appends or a pack
// until this runs again.
unsigned long ContactStore::CountContacts() {
    total_ = Count();
    return total_;
}

QString ContactStore::statusText() const {
    return RestingStatusText(total_);
}

}  // namespace tv

/*
 * Runs the engine's table calls and turns their outcomes into one return code. Delete and recall
 * share setMark, which ends in writeAndUnlock; when the engine refuses a write, that function,
 * Flush and the unlock calls go through dropRefusedChange to clean the record buffer. The null
 * test on data_ decides whether a call reaches the engine at all.
 */
#include "core/table_store.h"

namespace tv {

int TableStore::open(const std::string& enginePath) {
    // An error left from an earlier call is cleared first, so the code fetched after D4OPEN
    // belongs to this attempt.
    db::E4SET(code_, 0);
    data_ = db::D4OPEN(code_, enginePath);
    const int rc = db::E4SET(code_, 0);
    if (data_)
        return 0;
    // A null table without an engine code still has to count as a failure, so r4noOpen takes the
    // place of the 0.
    return rc != 0 ? rc : db::r4noOpen;
}

int TableStore::create(const std::string& enginePath, const db::Field4Info* fields,
                       const db::Tag4Info* tags) {
    db::E4SET(code_, 0);
    data_ = db::D4CREATE(code_, enginePath, fields, tags);
    const int rc = db::E4SET(code_, 0);
    if (data_)
        return 0;
    return rc != 0 ? rc : db::e4create;
}

int TableStore::close() {
    if (!data_)
        return 0;
    const int rc = db::D4CLOSE(data_);
    // Dropped even when the final write failed, so a second close() finds no table and answers 0.
    data_ = nullptr;
    return rc;
}

std::string TableStore::lastErrorText() const {
    return db::E4TEXT(code_);
}

int TableStore::takeError() {
    return db::E4SET(code_, 0);
}

int TableStore::LockRecord(long recno) {
    if (!data_)
        return db::e4parm;
    return withOneAttempt([&] { return db::D4LOCK(data_, recno); });
}

int TableStore::UnlockRecord() {
    if (!data_)
        return db::e4parm;
    // Taken before the engine call, because dropRefusedChange needs the record the change belonged
    // to.
    const long recno = db::D4RECNO(data_);
    return dropRefusedChange(withOneAttempt([&] { return db::D4UNLOCK(data_); }), recno);
}

int TableStore::LockAllRecords() {
    if (!data_)
        return db::e4parm;
    return withOneAttempt([&] { return db::D4LOCK_ALL(data_); });
}

int TableStore::UnlockFiles() {
    if (!data_)
        return db::e4parm;
    const long recno = db::D4RECNO(data_);
    // The engine call covers the whole context, but a refused change is dropped only from this
    // store's own table.
    return dropRefusedChange(withOneAttempt([&] { return db::D4UNLOCK_FILES(code_); }), recno);
}

int TableStore::Flush() {
    if (!data_)
        return db::e4parm;
    const long recno = db::D4RECNO(data_);
    return dropRefusedChange(withOneAttempt([&] { return db::D4FLUSH(data_); }), recno);
}

int TableStore::dropRefusedChange(int rc, long recno) {
    if (rc == 0 || !data_)
        return rc;
    // The buffer still holds the change the file refused; the engine would write it at the
    // next move, long after the user was told it failed. Forget it and read the record as
    // the file holds it.
    db::D4CHANGED(data_, 0);
    // Only an existing record can be read again: in a file of 10 records, number 11 is skipped and
    // the handle stays where it is.
    if (recno > 0 && recno <= db::D4RECCOUNT(data_))
        (void)db::D4GO(data_, recno);
    (void)withOneAttempt([&] { return db::D4UNLOCK(data_); });
    // Clears errors the clean-up itself raised; the caller still gets the first failure through
    // rc.
    db::E4SET(code_, 0);
    return rc;
}

int TableStore::setMark(long recno, bool deleted) {
    if (!data_)
        return db::e4parm;
    // Never mark whichever record the handle stands on when the move is refused.
    int rc = db::D4GO(data_, recno);
    if (rc != 0) {
        db::E4SET(code_, 0);
        return rc;
    }
    if (deleted)
        db::D4DELETE(data_);
    else
        db::D4RECALL(data_);
    return writeAndUnlock(0, recno);
}

int TableStore::writeAndUnlock(int rc, long recno) {
    // A failure handed in skips the flush and goes straight to the clean-up, so a half-made change
    // is not written.
    if (rc == 0)
        rc = withOneAttempt([&] { return db::D4FLUSH(data_); });
    if (rc != 0)
        return dropRefusedChange(rc, recno);
    return withOneAttempt([&] { return db::D4UNLOCK(data_); });
}

int TableStore::DeleteRecord(long recno) {
    return setMark(recno, true);
}

int TableStore::RecallRecord(long recno) {
    return setMark(recno, false);
}

int TableStore::Pack() {
    if (!data_)
        return db::e4parm;
    if (LockAllRecords() != 0) {
        // Locks this handle holds itself (an edit's record lock) block nobody else; drop
        // them and try once more.
        (void)UnlockFiles();
        (void)LockAllRecords();
    }
    int rc = db::D4PACK(data_);
    if (rc == 0)
        rc = db::D4MEMO_COMPRESS(data_);
    if (rc == 0)
        rc = db::D4FLUSH(data_);
    if (rc == 0)
        rc = db::D4UPDATE_HEADER(data_, 1, 1);
    // Runs whatever the steps above answered, so a failed pack does not keep its locks. Its own
    // answer counts only when the pack succeeded.
    const int unlock = db::D4UNLOCK_FILES(code_);
    db::E4SET(code_, 0);
    return rc != 0 ? rc : unlock;
}

unsigned long TableStore::Count() const {
    if (!data_)
        return 0;
    const long n = db::D4RECCOUNT(data_);
    // A negative count from the engine becomes 0; the cast would otherwise make it a huge number.
    return n > 0 ? static_cast<unsigned long>(n) : 0;
}

}  // namespace tv

// Record and file locks of a table handle (the scheme is in engine/lock_set.h).
#include "engine/code4_impl.h"
#include "engine/dbengine.h"
#include "engine/table.h"

namespace db {

namespace {
int lockOutcome(Data4* d, LockResult r, const std::string& what) {
    if (r == LockResult::granted) {
        return 0;
    }
    if (r == LockResult::busy) {
        return setError(d->code(), r4locked,
                        what + " of " + d->path() + " is locked by another user");
    }
    return setError(d->code(), e4lock, "cannot lock " + what + " of " + d->path());
}
}  // namespace

// A number below 1 is refused even on an exclusive handle, which otherwise needs no lock; the
// record count is not checked.
int D4LOCK(Data4* d, long recno) {
    if (recno < 1) {
        return setError(d->code(), e4parm, "record " + std::to_string(recno) + " cannot be locked");
    }
    if (d->exclusive()) {
        return 0;
    }
    return lockOutcome(d, d->locks().lockRecord(recno, d->code().lockAttempts),
                       "record " + std::to_string(recno));
}

int D4LOCK_ALL(Data4* d) {
    if (d->exclusive()) {
        return 0;
    }
    return lockOutcome(d, d->locks().lockFile(d->code().lockAttempts), "the file");
}

int D4UNLOCK(Data4* d) {
    // Flushed while the locks are still held, so a changed record is written under its existing
    // lock. A failed flush still lets the locks go, and its code is returned.
    int rc = d->flush();
    d->seqAppendLock_ = false;
    d->locks().releaseAll();
    // Once others can write, the block may go stale; a zero count makes the next go() read again.
    d->readAheadCount_ = 0;
    return rc;
}

int D4UNLOCK_FILES(Code4& c4) {
    int rc = 0;
    for (auto& t : c4.impl().tables) {
        int r = D4UNLOCK(t.get());
        // A failure does not stop the loop; the first nonzero code is kept.
        rc = rc != 0 ? rc : r;
    }
    return rc;
}

}  // namespace db

// OFD byte-range locks of a table handle.
#include "engine/lock_set.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace db {

// Takes and releases byte-range locks through fcntl, and keeps the record of what one handle
// holds. The LockSet methods first look at that record, then ask lockRange, and note a lock only
// once it is granted. The file lock spans the append byte and the record bytes, so while it is
// held the separate record and append calls have nothing to do. The memo byte lies below that span
// and is tracked on its own.
static int ofdLock(int fd, int cmd, short type, int64_t start, int64_t len) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(start);
    fl.l_len = off_t(len);
    fl.l_pid = 0;  // required for OFD locks
    int rc;
    do {
        rc = fcntl(fd, cmd, &fl);
    } while (rc != 0 && errno == EINTR && cmd == F_OFD_SETLKW);
    return rc;
}

LockResult lockRange(int fd, int64_t start, int64_t len, bool write, int attempts) {
    short type = write ? F_WRLCK : F_RDLCK;
    if (attempts < 0) {
        return ofdLock(fd, F_OFD_SETLKW, type, start, len) == 0 ? LockResult::granted
                                                                : LockResult::failed;
    }
    if (attempts == 0) {
        attempts = 1;
    }
    // The pause comes between tries, not before the first or after the last, so 3 attempts sleep
    // for about 2 seconds in all.
    for (int i = 0; i < attempts; ++i) {
        if (i > 0) {
            sleep(1);
        }
        if (ofdLock(fd, F_OFD_SETLK, type, start, len) == 0) {
            return LockResult::granted;
        }
        // EAGAIN and EACCES both mean that another holder is in the way; other errors would not
        // pass with time, so they end the tries at once.
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
            return LockResult::failed;
        }
    }
    return LockResult::busy;
}

bool unlockRange(int fd, int64_t start, int64_t len) {
    return ofdLock(fd, F_OFD_SETLK, F_UNLCK, start, len) == 0;
}

bool LockSet::holdsRecord(long recno) const {
    return file || std::binary_search(records.begin(), records.end(), recno);
}

LockResult LockSet::lockRecord(long recno, int attempts) {
    if (holdsRecord(recno)) {
        return LockResult::granted;
    }
    LockResult r = lockRange(fd, kRecordBase + recno, 1, writeLocks, attempts);
    if (r == LockResult::granted) {
        // Inserting at the lower bound keeps the list ascending, which the binary searches rely
        // on. The check above keeps duplicates out.
        records.insert(std::lower_bound(records.begin(), records.end(), recno), recno);
    }
    return r;
}

void LockSet::unlockRecord(long recno) {
    if (file) {
        return;
    }
    auto it = std::lower_bound(records.begin(), records.end(), recno);
    if (it != records.end() && *it == recno) {
        unlockRange(fd, kRecordBase + recno, 1);
        records.erase(it);
    }
}

LockResult LockSet::lockFile(int attempts) {
    if (file) {
        return LockResult::granted;
    }
    // Locks already held through the same open file description do not conflict with this request.
    // If it is refused, they stay held and listed.
    LockResult r = lockRange(fd, kAppendByte, kFileEnd - kAppendByte, writeLocks, attempts);
    if (r == LockResult::granted) {
        // The range lock now covers (and has merged with) the separate locks.
        file = true;
        records.clear();
        append = false;
    }
    return r;
}

LockResult LockSet::lockAppend(int attempts) {
    if (file || append) {
        return LockResult::granted;
    }
    LockResult r = lockRange(fd, kAppendByte, 1, writeLocks, attempts);
    append = r == LockResult::granted;
    return r;
}

void LockSet::unlockAppend() {
    if (append && !file) {
        unlockRange(fd, kAppendByte, 1);
    }
    append = false;
}

// The file flag is not consulted, since the file lock starts one byte above the memo byte.
LockResult LockSet::lockMemo(int attempts) {
    if (memo) {
        return LockResult::granted;
    }
    LockResult r = lockRange(fd, kMemoByte, 1, writeLocks, attempts);
    memo = r == LockResult::granted;
    return r;
}

void LockSet::unlockMemo() {
    if (memo) {
        unlockRange(fd, kMemoByte, 1);
    }
    memo = false;
}

void LockSet::releaseAll() {
    if (fd >= 0 && (file || append || !records.empty())) {
        // One unlock over the whole span frees the file lock or any mix of separate ones; bytes in
        // it that were not locked do no harm.
        unlockRange(fd, kAppendByte, kFileEnd - kAppendByte);
    }
    file = false;
    append = false;
    records.clear();
}

}  // namespace db

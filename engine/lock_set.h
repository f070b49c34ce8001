#pragma once
// Byte-range locks of one table handle: OFD locks (fcntl F_OFD_SETLK / F_OFD_SETLKW) on the
// .DBF file descriptor, at fixed offsets past any real data. OFD locks belong to the open
// file description, so two handles in one process conflict exactly like two processes.
// The scheme (also in engine/README.md):
//   kOpenByte             read lock: open shared; write lock: open exclusive
//   kIndexByte            reserved, never locked (the index locks a byte of the .MDX itself)
//   kMemoByte             write lock while memo blocks are allocated
//   kAppendByte           write lock while appending (record bytes + header count)
//   kRecordBase + recno   write lock: record `recno` is locked
//   [kAppendByte, kFileEnd) write lock: the whole file (D4LOCK_ALL): every record and appends
#include <cstdint>
#include <vector>

namespace db {

inline constexpr int64_t kLockBase = 0x40000000;
inline constexpr int64_t kOpenByte = kLockBase;
inline constexpr int64_t kIndexByte = kLockBase + 1;  // reserved
inline constexpr int64_t kMemoByte = kLockBase + 2;
inline constexpr int64_t kAppendByte = kLockBase + 3;
inline constexpr int64_t kRecordBase = kLockBase + 16;
inline constexpr int64_t kFileEnd = kRecordBase + (int64_t(1) << 32);

/// Result of a lock attempt.
enum class LockResult { granted, busy, failed };

/// Tries to take a lock on [start, start+len) of fd: `write` chooses F_WRLCK or F_RDLCK;
/// attempts < 0 waits until granted, n > 0 tries n times (about 1 s apart).
LockResult lockRange(int fd, int64_t start, int64_t len, bool write, int attempts);
/// Releases [start, start+len) of fd. Returns false when fcntl refused.
bool unlockRange(int fd, int64_t start, int64_t len);

/// The locks one handle holds (its open marker is taken and held by the table itself).
/// Invariant: while `file` is true no separate record or append lock is kept (the file lock
/// covers them), so releasing one never punches a hole into the file lock.
class LockSet {
  public:
    int fd = -1;
    bool writeLocks = true;  // false on a read-only handle: record/file locks are read locks
    bool file = false;       // D4LOCK_ALL held
    bool append = false;     // append byte held on its own
    bool memo = false;
    std::vector<long> records;  // records held on their own (ascending)

    // Every lockX answers at once (granted) when the lock, or the file lock covering it, is
    // already held; otherwise it asks with lockRange's attempts. unlockX releases only what
    // is held on its own, never a part of the file lock.
    /// True when record `recno` is locked by this handle (alone or under the file lock).
    bool holdsRecord(long recno) const;
    LockResult lockRecord(long recno, int attempts);
    void unlockRecord(long recno);
    /// The whole file: merges with (and replaces) the record and append locks held.
    LockResult lockFile(int attempts);
    LockResult lockAppend(int attempts);
    void unlockAppend();
    LockResult lockMemo(int attempts);
    void unlockMemo();
    /// Releases every record, append and file lock (not the open marker, not the memo lock).
    void releaseAll();
};

}  // namespace db

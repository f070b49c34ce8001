#pragma once
// A store for one open table: it owns the engine context and the open table, and offers
// the operations every table of the program needs. Every change is written at once and
// every lock is released as soon as the change is done, so other users see it and can
// change the record next. A store for a particular table (ContactStore, the call log's
// store) derives from it and adds that table's own operations.
//
// Every call that can fail follows core/status.h: 0 success, else the engine's code;
// with no table open such a call answers db::e4parm and changes nothing. Locks are tried
// once (the caller tells the user that another user holds the record, 50, and never
// waits on a lock without knowing).

#include <string>

#include "engine/dbengine.h"

namespace tv {

class TableStore {
  public:
    TableStore() = default;
    /// The engine context closes whatever is still open (a final write that fails there
    /// cannot be reported: close() first where that matters).
    virtual ~TableStore() = default;
    TableStore(const TableStore&) = delete;
    TableStore& operator=(const TableStore&) = delete;

    /// The engine context; its options (exclusive, readOnly, lockAttempts, ...) apply to
    /// the next open.
    db::Code4& code() { return code_; }
    const db::Code4& code() const { return code_; }
    /// The open table, null when none is open.
    db::Data4* data() const { return data_; }
    bool isOpen() const { return data_ != nullptr; }
    /// Takes `d` (opened through code(), or null) as the store's table. The caller closed
    /// or keeps track of any table it replaces.
    void setData(db::Data4* d) { data_ = d; }

    /// Opens `enginePath` through code() (its options as they stand). 0, or the engine's
    /// code (cleared from the context) with no table open.
    [[nodiscard]] int open(const std::string& enginePath);
    /// Creates a table (fields and tags as D4CREATE takes them) and leaves it open.
    [[nodiscard]] int create(const std::string& enginePath, const db::Field4Info* fields,
                             const db::Tag4Info* tags);
    /// Closes the table (writes what is pending). 0, or the engine's code of the final
    /// write; the table is gone either way. 0 when none was open.
    [[nodiscard]] int close();

    /// The engine's last error text of this context ("" when none) and its code, cleared.
    std::string lastErrorText() const;
    int takeError();

    /// Locks record `recno` with one attempt. 0 with the lock held (released by unlock(),
    /// unlockFiles() or the next write), 50 when another user holds it.
    [[nodiscard]] int LockRecord(long recno);
    /// Writes what the record buffer holds and releases this handle's locks.
    [[nodiscard]] int UnlockRecord();
    /// Locks every record and appends with one attempt: 0, or 50 when another user holds
    /// a lock.
    [[nodiscard]] int LockAllRecords();
    /// UnlockRecord for every table of the context.
    [[nodiscard]] int UnlockFiles();
    /// Writes the changed record buffer now (record lock tried once).
    [[nodiscard]] int Flush();

    /// Marks record `recno` deleted (or clears the mark) and writes it now; the locks are
    /// released afterwards. A record the engine refuses to go to is never marked (the
    /// handle stands elsewhere). On failure the refused change is dropped from the record
    /// buffer, so no later move writes it behind the user's back.
    [[nodiscard]] int DeleteRecord(long recno);
    [[nodiscard]] int RecallRecord(long recno);

    /// Removes the records marked deleted, compresses the memo file, rebuilds the index and
    /// writes the header, with every record locked (or the file open exclusively). 0, or the
    /// engine's code (50 when another user holds a lock); the locks are released either way.
    /// A pack renumbers the records after a removed one.
    [[nodiscard]] int Pack();

    /// Records in the file, deleted ones included (re-read from the shared header); 0
    /// when no table is open.
    unsigned long Count() const;

  protected:
    /// Runs `f` with the context's lock attempts set to one, restoring them afterwards.
    template <class F>
    int withOneAttempt(F f) {
        const int saved = code_.lockAttempts;
        code_.lockAttempts = 1;
        const int rc = f();
        code_.lockAttempts = saved;
        return rc;
    }
    /// After a refused write: drop the change from the buffer by reading `recno` again
    /// (the record as the file holds it). Returns `rc`.
    int dropRefusedChange(int rc, long recno);
    /// Ends a change of record `recno`, the one the handle stands on: `rc` is the answer of
    /// the steps that made it. When that is 0 the record is written and its lock released
    /// (0, or the unlock's answer); a refused write, or an `rc` that is not 0, drops the
    /// change instead (dropRefusedChange) and is answered.
    int writeAndUnlock(int rc, long recno);

  private:
    int setMark(long recno, bool deleted);

    db::Code4 code_;
    db::Data4* data_ = nullptr;
};

}  // namespace tv

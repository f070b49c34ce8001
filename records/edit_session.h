#pragma once
// One record opened for change by the edit or the notes dialog. The lock comes first: the
// record is locked with one attempt and then read under the lock, so what the dialog
// shows is what the file held when the lock was taken, and nobody can change it before
// Save. A record another user holds, one that another user deleted meanwhile, and any
// record of a read-only file can only be viewed. Save writes the fields, ISMEMO and the
// note in one flush under the lock and then releases it; Cancel releases it.

#include <QByteArray>

#include "core/contact_record.h"

namespace tv {
class ContactStore;
}

namespace records {

class EditSession {
  public:
    /// How the record may be used.
    enum class Access {
        Edit,            // locked by us: Save writes it
        LockedByOther,   // message 22: view only
        DeletedByOther,  // marked deleted since the list showed it: view only
        ReadOnlyFile,    // message 55: view only
        Unreadable,      // the engine refused the record: nothing to show
    };

    /// `store` must outlive the session and keep its table open.
    EditSession(tv::ContactStore& store, bool readOnlyFile);
    /// Releases a lock still held.
    ~EditSession();
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    /// Locks `recno` (one attempt; none on a read-only file), reads the record into
    /// `record()` and its note into `note()`. `rec` supplies what the file has no column
    /// for (HOMEPREFIX, HOMESUFFIX), which the read keeps.
    void open(long recno, const tv::ContactRecord& rec);

    Access access() const { return access_; }
    bool editable() const { return access_ == Access::Edit; }
    long recno() const { return recno_; }
    const tv::ContactRecord& record() const { return record_; }
    /// The note as stored (Windows-1252, CR LF).
    const QByteArray& note() const { return note_; }
    /// 0 when the note was read; else the engine's code (50: the memo is locked). A note
    /// that could not be read is never overwritten.
    int noteResult() const { return noteResult_; }
    bool noteReadable() const { return noteResult_ == 0; }

    /// Writes `rec` (every field but MEMO) and, when `note` is given and the note was
    /// readable, the note with ISMEMO set from it, in one flush under the lock; then
    /// releases the lock. With the note left out (or unreadable), MEMO and ISMEMO stay as
    /// the file holds them. 0, or the engine's code with nothing written (the lock is
    /// released either way; the dialog keeps its text, and trying again takes the lock for
    /// the write). Only when editable().
    [[nodiscard]] int save(const tv::ContactRecord& rec, const QByteArray* note);

    /// Releases the lock (Cancel). Nothing is written.
    void cancel();

  private:
    void release();

    tv::ContactStore& store_;
    bool readOnlyFile_;
    Access access_ = Access::Unreadable;
    long recno_ = 0;
    bool locked_ = false;
    tv::ContactRecord record_;
    QByteArray note_;
    int noteResult_ = 0;
};

}  // namespace records

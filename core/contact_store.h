#pragma once
// The contact file's store: the table operations of TableStore plus those that know the
// contact layout (appending and writing a ContactRecord, the note in MEMO, the pack that
// also compresses the memo file, the record total and its status text). It works on its
// own table only and never reaches for the application object, so a test builds one on a
// file of its own.
//
// Results follow core/status.h (0 success, else the engine's code); with no table open a
// call that can fail answers db::e4parm.

#include <QString>

#include "core/contact_record.h"
#include "core/table_store.h"

namespace tv {

class ContactStore : public TableStore {
  public:
    /// Appends `rec` as a new record (every field but MEMO: a new record never takes the
    /// note, nor the deletion mark, of the record the handle stood on) and releases the
    /// locks. 0 with `recno` set to the new record's number; otherwise the engine's code
    /// and `recno` 0 (nothing appended).
    [[nodiscard]] int AppendContact(const ContactRecord& rec, long& recno);

    /// The same with `note` (bytes in the file's code page) as the new record's note: the
    /// record and its note go in with one append.
    [[nodiscard]] int AppendContact(const ContactRecord& rec, const QByteArray& note, long& recno);

    /// Assigns every member of `rec` to its field of the record buffer (MEMO untouched).
    /// Writes nothing by itself.
    void AssignContactFields(const ContactRecord& rec);

    /// Reads record `recno` into `rec` (every field but MEMO, trailing blanks cut).
    /// HOMEPREFIX and HOMESUFFIX are never touched. On failure `rec` stays as it was.
    [[nodiscard]] int ReadContact(long recno, ContactRecord& rec);
    /// Writes `rec` into record `recno` now (every field but MEMO) and releases this
    /// handle's locks. On failure nothing is written and the change is dropped.
    [[nodiscard]] int WriteContact(long recno, const ContactRecord& rec);

    /// Marks record `recno` deleted, writes it now and releases the locks: it leaves every
    /// sort order at once but counts in the total until the file is packed.
    [[nodiscard]] int DeleteContact(long recno) { return DeleteRecord(recno); }
    /// Clears the deletion mark of `recno` and writes it now.
    [[nodiscard]] int RecallContact(long recno) { return RecallRecord(recno); }

    /// The note of record `recno` into `text` ("" when it has none). Releases this
    /// handle's locks first. 50 when the memo is locked by another user, another code when
    /// it could not be read; `text` is then "".
    [[nodiscard]] int ReadNote(long recno, QByteArray& text);
    /// The note of `recno` as ReadNote reads it, but the locks this handle holds stay held
    /// (an edit reads the record and its note under the record's lock).
    [[nodiscard]] int ReadNoteHeld(long recno, QByteArray& text);
    /// Saves an edit of record `recno`: every field of `rec` but MEMO and, when `note` is
    /// not null, `note` as its memo, written in one flush under the record lock this handle
    /// took before reading it (the lock is taken for the write when it is not held); then
    /// the locks are released. With `note` null MEMO stays as the file holds it. On failure
    /// nothing is written, the change is dropped and the locks are released.
    [[nodiscard]] int SaveContact(long recno, const ContactRecord& rec, const QByteArray* note);
    /// Writes `text` (bytes in the file's code page) as the note of `recno` now, then
    /// releases the locks. On failure nothing is written and the change is dropped.
    [[nodiscard]] int WriteNote(long recno, const QByteArray& text);

    /// Pack (TableStore::Pack: deleted records out, memo compressed, index rebuilt).
    [[nodiscard]] int PackContacts() { return Pack(); }

    /// Recounts the records (deleted ones included) and keeps the total; returns it.
    unsigned long CountContacts();
    /// The total as last counted.
    unsigned long total() const { return total_; }
    /// "Total number of records. " + the total as last counted.
    QString statusText() const;

  private:
    unsigned long total_ = 0;
};

/// "Total number of records. " + `total` in decimal.
QString RestingStatusText(unsigned long total);

}  // namespace tv

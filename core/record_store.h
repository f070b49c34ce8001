#pragma once
// The operations through which the program changes the shared contact file. Every change
// is written at once and every lock is released as soon as the change is done. All work on
// App::current()'s ContactFile and ContactRecord; with no file open they do nothing.

#include <QString>

namespace tv {

/// Appends ContactRecord as a new record (without a note, whatever the current record
/// has) and releases the locks. Returns the new record number, 0 when the append failed.
long AppendContact();

/// Assigns every ContactRecord member to its field of the record buffer (MEMO untouched).
void AssignContactFields();

/// Marks record `recno` deleted and writes it now. It leaves every sort order at once but
/// counts in the record total until the file is packed.
void DeleteContact(long recno);

/// Clears the deletion mark of record `recno` and writes it now.
void RecallContact(long recno);

/// The note of record `recno`, or null when its memo cannot be read (string 39 shown; the
/// caller shows an empty note). Valid until the next note call. Releases this handle's locks.
const char* ReadNote(long recno);

/// Writes `text` as the note of record `recno`, flushes and releases the locks.
void WriteNote(long recno, const char* text);

/// Probes the lock of record `recno` with one attempt: 1 when another user holds it, else
/// 0 with the lock now held (released by WriteContact, WriteNote, UnlockRecord, ReadNote).
int LockRecord(long recno);

/// Releases this handle's locks. 1 when the engine answers 50, else 0.
int UnlockRecord();

/// Locks every record with one attempt: 1 when another user holds a lock, else 0.
int LockAllRecords();

/// Releases every lock of the contact context. 1 when the engine answers 50, else 0.
int UnlockFiles();

/// Removes the records marked deleted, compresses the memo file and rebuilds the index
/// (also used to index records appended in bulk). Returns the engine's pack result, 0 when
/// done. Needs the file open exclusively. A pack renumbers the records that follow a
/// removed one: whoever shows record numbers (the list's rows) reads them again after it.
int PackContacts();

/// Recounts the records (deleted ones included), stores the total and sets the resting
/// status text "Total number of records. " + total (App::restingStatusText, and the
/// status text to it). Returns the total.
unsigned long CountContacts();

/// The resting status text for `total` records.
QString RestingStatusText(unsigned long total);

/// ReadContact / WriteContact on the open file and App::current().contactRecord.
int ReadContact(long recno);
int WriteContact(long recno);

}  // namespace tv

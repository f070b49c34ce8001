#pragma once
// The record store operations that also keep the application's view of the contact file
// up to date: the record total with the status panel's text, the pack with its status and
// the sort order selected again, and the current contact (App::contactRecord) read and
// written. Everything else is a method of the contact file's store (core/contact_store.h:
// App::current().contactFile.AppendContact(...), .DeleteContact(recno), ...).
//
// Results follow core/status.h: 0 success, else the engine's code (e4parm: no file open).

#include <QString>

namespace tv {

/// Recounts the records (deleted ones included) and sets the resting status text
/// "Total number of records. " + total (App::restingStatusText, and the status text to
/// it), and has the status panel repaint it. Returns the total.
unsigned long CountContacts();

/// Packs the contact file (ContactStore::PackContacts) with "Indexing new records..." in
/// the status panel; afterwards the current sort tag is selected again, the records are
/// counted and the panel shows the total (also after a failed pack). Needs every record
/// lock or an exclusive open (50 otherwise). A pack renumbers the records that follow a
/// removed one: whoever shows record numbers (the list's rows) reads them again after it.
[[nodiscard]] int PackContacts();

/// The note of record `recno` into `text`. When it cannot be read (locked by another
/// task, or damaged) string 39 is shown (caption "Telvora Error", owned by the record
/// list), `text` is "" and the engine's code is returned: the caller shows an empty note.
[[nodiscard]] int ReadNote(long recno, QByteArray& text);

/// Reads record `recno` of the open file into App::current().contactRecord.
[[nodiscard]] int ReadContact(long recno);
/// Writes App::current().contactRecord into record `recno` now and releases the locks.
[[nodiscard]] int WriteContact(long recno);

}  // namespace tv

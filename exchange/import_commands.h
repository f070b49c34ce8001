#pragma once
// The imports as the File, Import commands run them on the open contact file, after their
// dialogs: every outcome is told to the user, and the record list is read again.

#include <QString>

#include "exchange/delimited_import.h"

class QWidget;

namespace tv::exchange {

/// The delimited import of `path` with `settings`. The text file is checked first ("Unable
/// to open data file.", caption "Telvora"); then the contact file is reopened exclusively
/// (refused: message 52, nothing imported), the lines appended, the file packed and opened
/// shared again. The residence dial choices of the dialog become those of the current
/// contact (App::contactRecord), which no field holds. Returns 0 when every line was stored
/// and indexed and the file is open again, else the code of what failed (told to the user;
/// db::r4noOpen when the file could not be opened again).
int RunDelimitedImport(const QString& path, const DelimitedImportSettings& settings);

/// The vCard import of `path`: one contact per card, appended with its note while the file
/// stays shared. Returns 0 when every card was stored, else the code of what failed (told to
/// the user; the contacts stored before it stay).
int RunVCardImport(const QString& path);

/// Counts the contacts again (the status panel shows the new total) and fills the record
/// list from the top of the current order: after an import changed the file.
void RefillList();

/// Tells the user how many characters were stored as "?" (nothing when none were).
void ReportReplaced(long long replaced);

/// Shows `what`, why `code` failed and the contact context's last engine text in an error
/// box (ReportWriteFailure).
void ReportFailure(const QString& what, int code);

/// Tells the user how an import that held the file exclusively ended: the copy's failure
/// (`copied`), else the pack's (`packed`), in an error box (ReportFailure); a failed reopen
/// was told by ReopenAfterImport. Answers that code, r4noOpen when only the reopen failed,
/// or 0.
[[nodiscard]] int ReportImportEnd(int copied, int packed, bool reopened);

/// Opens the contact file shared again after an import held it exclusively. False when that
/// fails (another station took the file meanwhile, or it went): string 50 was shown and the
/// window shows no file (ReportContactFileLost); the import must not be told as done.
[[nodiscard]] bool ReopenAfterImport();

/// The window that owns the import and export messages (the focus window, else the main
/// window).
QWidget* MessageOwner();

}  // namespace tv::exchange

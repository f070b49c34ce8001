#pragma once
// Opening, checking, creating, repairing, closing and reopening the contact file, and the
// per-file view state that goes with it. All of it works on App::current().contactFile
// and reports through the application's Ui; nothing here touches a widget.
//
// Exactly one contact file is open at a time. Opens are shared (falling back to read-only)
// unless a function says otherwise.

#include <QString>

class QWidget;

namespace tv {

/// Readies the contact file's engine context: owner window, no exclusive opens, lock
/// attempts -1 (wait until granted), buffer size 0xF400 and the engine's two flags.
void EngineInit();

/// Opens ContactFile.path shared, else read-only (greying the writing commands), and with
/// `check` decides whether it is a contact file of this version (CheckContactFile). Then
/// turns buffering on, loads the file's view state, selects its sort tag and counts the
/// records. False when no file could be opened or the check refused it (the check's
/// messages have been shown; no file is open then).
bool OpenContactFile(bool check);

/// Decides on the file the last open attempt was made for, from the engine's error code:
/// locked by another (string 53), missing or damaged index (rebuilt, or a new file offered
/// when the file itself is missing), damaged or foreign (string 10), not 19 fields (51,
/// closed), a sort tag missing (closed, no message). True when a usable file is open.
bool CheckContactFile();

/// Reopens ContactFile.path without its production index and builds a fresh one with the
/// seven contact tags. True when the file is open with the new index.
bool RebuildIndex();

/// Creates a contact file at `path` (19 fields, 7 tags) and leaves it open. An existing
/// file is replaced only when nobody else has it open (string 54 otherwise).
bool CreateContactFile(const QString& path);

/// Saves the view state of the open file, stops buffering and closes it. Returns the
/// engine's close result: 0 when the file closed with every change written (or no file was
/// open), else the engine's code (a change still in the record buffer that the file refused
/// at this last write; it is lost). The file is closed either way; tell the user with
/// ReportCloseFailure.
[[nodiscard]] int CloseContactFile();

/// Tells the user that closing ContactFile.path ended with `code` (CloseContactFile's
/// result): the last change to it was not saved, with the engine's reason.
void ReportCloseFailure(int code);

/// Reopens the file exclusively (for packing, dBase import). 0 when it is now open
/// exclusively; otherwise the engine's code (50 when another user has it: string 52 shown,
/// the file open shared again; e4parm when no file is open). A failed close of the shared
/// handle is reported (ReportCloseFailure) and the reopen goes on.
[[nodiscard]] int ReopenExclusive();

/// Closes the exclusively opened file and opens it shared again, without the check. A
/// failed close is reported (ReportCloseFailure) and the reopen goes on. False when the file
/// could not be opened again (no file is open then): the caller tells the user (string 50).
[[nodiscard]] bool ReopenShared();

/// Shows the program without a contact file: the list empty, the commands and buttons that
/// change the file greyed, the record total 0, and no path left to go back to (a later
/// failed switch has no previous file to reopen).
void ShowNoContactFile();

/// The contact file could not be opened again (after a failed switch, an import or a pack
/// let go of it; another user took it alone meanwhile, or it went): ShowNoContactFile,
/// then string 50 owned by `owner` (null: the main window).
void ReportContactFileLost(QWidget* owner = nullptr);

/// Stores the open file's view state (after the windows copied theirs in) into the state
/// file in the program directory. Nothing when no file is open. When the state file cannot
/// be written the user is told which file's view was not saved.
void SaveFileState();

/// Loads the view state of the open file (defaults for a file never closed before) and
/// shows it: the windows refill from it, the Sort menu gets its check mark.
void LoadFileState();

/// Enables (writable) or greys (read-only) the commands and buttons that change the file.
void SetReadOnlyUi(bool writable);

/// Start-up: EngineInit, then open and check the path given on the command line
/// (App::contactPath), or "TELVORA.DBF" in the current directory when there is none. False
/// when the file cannot be used (the check's messages shown; the caller ends the program
/// with string 9). On success the list reads the first and last record of the order.
bool StartContactFile();

/// Shutdown: saves the view state, closes every file and releases the engine context. A
/// close that fails is reported as CloseContactFile's is (ReportCloseFailure).
void ShutdownContactFile();

/// "TELVORA.DBF" in directory `dir` (one separator between them).
QString DefaultContactPath(const QString& dir);

}  // namespace tv

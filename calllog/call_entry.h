#pragma once
// One call as the dial box hands it to the log when the call is closed.

#include <QDateTime>
#include <cstddef>
#include <string>

namespace tv {

/// How the number of a call was found.
enum class CallMode {
    Record,     // a contact of the contact file
    Manual,     // typed in the manual dialing dialog
    Clipboard,  // taken from the clipboard
};

/// The call note keeps at most this many characters (longer notes are cut).
inline constexpr std::size_t kCallNoteMax = 2048;

/// The log's last name for manual and clipboard calls.
inline constexpr char kManualDialName[] = "Manual Dial";
inline constexpr char kClipboardDialName[] = "Clipboard Dial";

/// A call to log. Texts are in the log's code page (Windows-1252), as the contact file's
/// fields are; each is cut to its field's width when written.
struct CallEntry {
    CallMode mode = CallMode::Record;
    std::string lastName;     // contact calls only (manual and clipboard calls log their name)
    std::string firstName;    // contact calls only
    std::string company;      // contact calls only
    long recno = 0;           // the contact's record number (contact calls only)
    std::string number;       // the number dialled
    std::string connectTime;  // "%d:%.2d" or "%d:%.2d:%.2d"; "" when the clock never ran
    std::string note;         // the call note, at most kCallNoteMax characters
    std::string date;         // the end of the call, CCYYMMDD
    std::string time;         // the end of the call, HH:MM:SS
};

/// Sets entry.date and entry.time from the one moment `end` (local time), so that a call
/// ending at midnight never gets one day's date and the other day's time.
void StampCallEnd(CallEntry& entry, const QDateTime& end = QDateTime::currentDateTime());

}  // namespace tv

#pragma once
// The File menu's commands that switch the contact file (New, Open, the recent files) and
// the file choice of the import and export commands. A failed switch always returns to
// the file that was open before.

#include <QString>
#include <QStringList>
#include <optional>

namespace tv {

/// Open-dialog flags a caller of ChooseImportFile may pass (values of the original).
enum : unsigned {
    OFN_PATHMUSTEXIST = 0x0800,
    OFN_FILEMUSTEXIST = 0x1000,
};

/// The dialog filters of filter string `id` ("desc|pattern|desc|pattern|", its last
/// character being the separator); each pattern also matches its lower-case spelling.
QStringList DialogFilters(int id);

/// File > New: asks for a file name and creates a new contact file there. True when the new
/// file is open (the caller recounts and refills the list); false on Cancel, or when it
/// could not be created (the user was told; the previous file is open again).
[[nodiscard]] bool NewFileCommand();

/// File > Open: asks for a data file and opens and checks it; the call-log file is refused
/// whatever its letter case. True when a file was reopened (the chosen one, or the previous
/// one after the chosen one failed its check, which was reported): the caller refills the
/// list. False on Cancel or for the log file (nothing changed).
[[nodiscard]] bool OpenFileCommand();

/// Recent entry `n` (0-3): opens it instead of the current file and refills the list. True
/// when it is now open; false when it is the open one already (string 43), or it failed
/// (reported; the previous file is open again).
[[nodiscard]] bool OpenRecentCommand(int n);

/// Import / export file dialogs starting in the current directory. The chosen path is
/// kept in App::current().exchangePath and returned; Cancel gives none.
std::optional<QString> ChooseImportFile(unsigned flags, const QString& title);
std::optional<QString> ChooseExportFile(const QString& title);

}  // namespace tv

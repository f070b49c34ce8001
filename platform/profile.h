#pragma once
// The private profile (INI file) functions, with the semantics of the original platform:
//
// - Sections and keys are matched without regard to letter case; blanks around a key and
//   around a value are ignored; a value in matching double or single quotes loses them.
// - A missing or unreadable file, section or key gives the caller's default.
// - A value is cut to the caller's capacity: `capacity` counts the terminator of the
//   original's buffers, so at most capacity - 1 characters come back.
// - Lines that are neither "[section]", "key=value", blank nor a comment (";" or "#")
//   are skipped when reading and kept unchanged when writing.
// - Writing keeps every other line and comment of the file as it was. The new file is
//   written beside the old one and renamed over it (readers see the old or the new file,
//   never half of one), under an exclusive lock on a companion lock file, so two
//   processes writing different keys at the same moment never lose each other's key.
//
// - A settings file that is a symbolic link is not followed (in a shared program directory
//   another user could plant one): it reads as a missing file, and a write puts a file of our
//   own in the link's place, leaving the file the link named as it was.
//
// A file name without a directory ("TVPX.INI") names a file in the settings directory
// (platform/paths.h); a name with a directory is used as it stands.

#include <QString>

namespace profile {

/// The value of `key` in `section`, cut to capacity - 1 characters; `def` (also cut) when
/// the file, section or key is missing. capacity <= 0 gives an empty text.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                int capacity, const QString& file);

/// The leading decimal number of the value of `key` (an optional sign, then digits; 0 when
/// the value does not start with one); `def` when the file, section or key is missing.
int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file);

/// Sets `key` of `section` to `value`, adding the section (at the end of the file) and the
/// key (after the section's last key) when they are missing. Returns false only when the
/// file could not be written; the old file is then left as it was.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file);

/// Removes `key` from `section` (the original's WritePrivateProfileString with no value).
/// Returns false only when the file could not be written.
bool DeletePrivateProfileKey(const QString& section, const QString& key, const QString& file);

/// The full path that `file` names (see above).
QString ProfilePath(const QString& file);

}  // namespace profile

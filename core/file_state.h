#pragma once
// The view state that belongs to one data file (list columns, sort and speed-search tags,
// the number choice, the speed-search history) and the state file "tvpxcfg.dat" in the
// program directory that keeps it for every data file ever closed.
//
// File format: a flat sequence of 743-byte records, little-endian, no header, one per data
// path, found by a linear scan comparing paths without regard to letter case, never removed:
//   0   261  data file path, NUL-terminated, rest zero
//   261  28  seven int32 column positions (pixels)
//   289  14  seven uint16 column-heading working flags
//   303  14  seven uint16 column contents (shown field number - 1, 0-12)
//   317  10  speed-search tag name, NUL-terminated
//   327  10  sort tag name, NUL-terminated
//   337   6  three uint16 number choices: Business, Residence, Ext. (0/1)
//   343 400  ten speed-search history texts of 40 bytes (39 characters and a terminator)

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/column_config.h"

namespace tv {

inline constexpr char kFileStateName[] = "tvpxcfg.dat";
inline constexpr std::size_t kFileStateRecordSize = 743;
inline constexpr int kHistoryEntries = 10;
inline constexpr std::size_t kHistoryTextMax = 39;

/// The state of one data file. The defaults are those of a file never closed before.
struct FileViewState {
    ColumnConfig columns;
    std::string speedTag = "NAME_T";
    std::string sortTag = "NAME_T";
    /// NumberChoice: which number a dial uses (exactly one is 1 in normal use).
    std::uint16_t numberBusiness = 1;
    std::uint16_t numberResidence = 0;
    std::uint16_t numberExt = 0;
    /// Speed-search history, newest first, at most 10 texts of at most 39 bytes each, in
    /// the data file's code page (they are matched against its keys).
    std::vector<std::string> history;

    bool operator==(const FileViewState&) const = default;
};

/// One record of the state file as bytes. Texts longer than their slots are cut; history
/// entries after the first empty one are not written (all zero).
std::array<char, kFileStateRecordSize> EncodeFileState(const std::string& dataPath,
                                                       const FileViewState& s);
/// The stored path of a record and its state (history up to its first empty entry; column
/// edges brought into 0..kMaxColumnEdge).
void DecodeFileState(const char* record, std::string& dataPath, FileViewState& s);

/// The state file in the program directory.
QString FileStatePath();

/// Writes the state of `dataPath` into `stateFile`: over the record whose path matches
/// (letter case ignored), else appended. Creates the file when missing. The file is locked
/// while it is scanned and written, so instances closing files at the same moment lose
/// none of their records. A symbolic link in the file's place is replaced by a new file of
/// our own (the file it named is left alone). A piece at the end shorter than a record is
/// written over only when it can be the start of a record of ours (a write that was cut
/// short). False when the file cannot be opened or written, or when it holds anything that
/// is not a record of ours (the file is then left as it is).
[[nodiscard]] bool StoreFileState(const QString& stateFile, const std::string& dataPath,
                                  const FileViewState& s);

/// The stored state of `dataPath`, or the defaults (with an empty history) when the file
/// or a matching record is missing, or the file is a symbolic link.
FileViewState FindFileState(const QString& stateFile, const std::string& dataPath);

}  // namespace tv

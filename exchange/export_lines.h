#pragma once
// The two text layouts of the export: one contact per line, nineteen fields in the order of
// kExportColumns. Delimited: each text between double quotes, separated by commas, the line
// ended by LF. Fixed-length: each text at its column, filled to its width with NUL bytes, the
// line ended by LF (610 bytes). Texts are bytes in Windows-1252, written as they are.

#include <array>
#include <string>
#include <string_view>

#include "core/contact_record.h"

namespace tv::exchange {

inline constexpr int kExportFieldCount = 19;

struct ExportColumn {
    const char* what;  // the contact field, or the dial choice the text comes from
    int width;         // width in the fixed-length layout
};

/// The fields of an export line, in order; fixed-length columns follow one another.
inline constexpr ExportColumn kExportColumns[kExportFieldCount] = {
    {"FNAME", 31},           {"LNAME", 31},
    {"COMPANY", 31},         {"ADDRESS", 41},
    {"ADDRES2", 41},         {"CITY", 31},
    {"STATE", 31},           {"ZIP", 21},
    {"PHONE", 41},           {"EXT", 21},
    {"HOMEPH", 41},          {"FAX", 41},
    {"business prefix", 21}, {"residence prefix", 21},
    {"business suffix", 21}, {"residence suffix", 21},
    {"TITLE", 41},           {"DEPART", 41},
    {"LOCAL", 41},
};

/// Bytes of one fixed-length line, its LF included.
inline constexpr int kFixedLineBytes = 610;

/// The texts of the configured dial prefixes 1-3 and suffixes 1-2 (Windows-1252).
struct DialTexts {
    std::array<std::string, 3> prefix;
    std::array<std::string, 2> suffix;
};

/// The nineteen texts of one contact (views into `rec` and `dial`, valid while they are).
using ExportRow = std::array<std::string_view, kExportFieldCount>;

/// The row of `rec`: its member texts, and its four dial choices turned into the dial texts
/// (empty choice: empty; codes 1-3 / 1-2: the configured text; any other text as it stands,
/// as dialing uses it).
ExportRow MakeExportRow(const ContactRecord& rec, const DialTexts& dial);

/// Appends the delimited line of `row` to `out`.
void AppendDelimitedLine(std::string& out, const ExportRow& row);
/// Appends the fixed-length line of `row` to `out` (texts longer than their width are cut).
void AppendFixedLine(std::string& out, const ExportRow& row);

}  // namespace tv::exchange

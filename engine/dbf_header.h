#pragma once
// The .DBF file header: parsing (with every length checked against the file) and building.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/field_desc.h"

namespace db {

/// Fixed offsets of the 32-byte table header.
namespace dbfpos {
inline constexpr size_t kVersion = 0;
inline constexpr size_t kDate = 1;           // YY (years since 1900), MM, DD
inline constexpr size_t kCount = 4;          // uint32 LE record count
inline constexpr size_t kHeaderLength = 8;   // uint16 LE
inline constexpr size_t kRecordLength = 10;  // uint16 LE
inline constexpr size_t kMdxFlag = 28;       // 1: a production index belongs to the table
inline constexpr size_t kLanguage = 29;      // language driver id (code page)
inline constexpr size_t kFieldsStart = 32;
inline constexpr size_t kFieldSize = 32;
}  // namespace dbfpos

inline constexpr uint8_t kVersionPlain = 0x03;    // dBase III/IV without memo
inline constexpr uint8_t kVersionDb3Memo = 0x83;  // dBase III with .DBT
inline constexpr uint8_t kVersionDb4Memo = 0x8B;  // dBase IV with .DBT
inline constexpr char kEndOfFile = 0x1A;
inline constexpr unsigned kMaxFields = 1024;  // more cannot fit a 65,535-byte record sensibly

struct DbfHeader {
    uint8_t version = kVersionPlain;
    uint8_t year = 0, month = 1, day = 1;  // year: years since 1900
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    bool mdxFlag = false;
    uint8_t language = 0;
    std::vector<FieldDesc> fields;

    /// The memo file kind the version byte names: 0 none, 3 dBase III, 4 dBase IV.
    int memoKind() const;
    bool hasMemoField() const;
};

/// True when `version` is a table version whose records are plain dBase records.
bool versionSupported(uint8_t version);

/// Parses the header from `bytes` (the first `size` bytes of a file of `fileSize` bytes).
/// Returns 0, or e4open for a version we do not read, or e4data for a header whose lengths
/// do not add up; `err` then says why.
int parseHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, DbfHeader& out,
                std::string& err);

/// How many bytes parseHeader needs at most for any header (the largest header length).
inline constexpr size_t kMaxHeaderBytes = 65535;
/// How many bytes an open reads first: the header of a table of up to 126 fields.
inline constexpr size_t kFirstHeaderRead = 4096;

/// Builds the full header (32 bytes, field descriptors, 0x0D) of `h`; field offsets and the
/// record and header lengths are computed from the fields.
std::vector<uint8_t> buildHeader(DbfHeader& h);

/// Today's local date as dBase headers keep it: years since 1900, month, day. Worked out
/// once a day (at the first call after local midnight, or after the clock went back).
void localToday(uint8_t (&date)[3]);

/// Sets h's date to today (local time).
void stampToday(DbfHeader& h);

}  // namespace db

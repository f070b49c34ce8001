#pragma once
// Description of one field of an open table, as read from (or written to) the table header.
#include <cstdint>
#include <string>

namespace db {

/// One field of a table. `offset` is the position of the field's first byte in the record
/// buffer; byte 0 of every record is the deleted flag (' ' live, '*' deleted), so the first
/// field starts at offset 1. Invariant: offset + length <= record length of the table.
struct FieldDesc {
    std::string name;       // upper case as stored, up to 10 characters, no NULs
    char type = 'C';        // 'C','N','F','L','D','M'; other letters are kept as found
    unsigned length = 0;    // bytes in the record (1..255; C fields may be longer)
    unsigned decimals = 0;  // digits after the point for N and F
    unsigned offset = 0;    // first byte of the field in the record buffer
};

}  // namespace db

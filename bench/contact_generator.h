#pragma once
// Realistic generated contacts in the contact file's 19-field layout, for benchmarks and for
// making large contact files (make_contacts FILE N). Deterministic: contact i is always the same.
#include <array>
#include <cstdint>
#include <string>

#include "core/dbengine.h"

namespace bench {

inline constexpr int kContactFieldCount = 19;

/// The contact layout, terminated by a null name: LNAME, COMPANY, ADDRESS, CITY, STATE, ZIP,
/// PHONE, HOMEPH, EXT, FAX, TITLE, DEPART, LOCAL, FNAME, PREFIX, SUFFIX, ISMEMO, ADDRES2, MEMO.
const db::Field4Info* contactFields();

/// One contact: the texts of the 19 fields in layout order (MEMO is the memo text, usually "").
struct Contact {
    std::array<std::string, kContactFieldCount> field;
};

/// Fills `out` with contact number `i` (names, addresses and numbers from fixed lists and a
/// hash of i, so values repeat the way real lists do).
void generateContact(uint64_t i, Contact& out);

/// Creates `path` (replacing it) and fills it with contacts 0..n-1 through the engine's bulk
/// writer. Returns 0, or the engine's error code with `err` set.
int writeContactFile(const std::string& path, long n, std::string& err);

}  // namespace bench

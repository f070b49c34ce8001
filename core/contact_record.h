#pragma once
// The in-memory copy of the current contact: NUL-terminated texts in the data file's code
// page, each with a fixed capacity that counts its terminator, and the two routines that
// copy a record between the file and this copy.

#include <cstddef>

#include "engine/dbengine.h"

namespace tv {

/// Capacities (with terminator) of the ContactRecord members.
inline constexpr std::size_t kCapName = 31;  // LNAME, COMPANY, CITY, STATE, FNAME
inline constexpr std::size_t kCapLine =
    41;  // ADDRESS, ADDRES2, PHONE, HOMEPH, FAX, TITLE, DEPART, LOCAL
inline constexpr std::size_t kCapShort = 21;  // ZIP, EXT, PREFIX, SUFFIX, HOMEPREFIX, HOMESUFFIX

/// One contact. PREFIX/SUFFIX and HOMEPREFIX/HOMESUFFIX hold a one-character dial choice
/// (code 1-3 prefix, 1-2 suffix; empty: none; any other text is dialled as it stands).
/// HOMEPREFIX and HOMESUFFIX have no column in the file: they live only here, are set by
/// the record dialogs and keep their value when another record is read.
/// Invariant: every member holds a terminator within its capacity.
struct ContactRecord {
    char LNAME[kCapName] = {};
    char COMPANY[kCapName] = {};
    char ADDRESS[kCapLine] = {};
    char ADDRES2[kCapLine] = {};
    char CITY[kCapName] = {};
    char STATE[kCapName] = {};
    char ZIP[kCapShort] = {};
    char PHONE[kCapLine] = {};
    char HOMEPH[kCapLine] = {};
    char EXT[kCapShort] = {};
    char FAX[kCapLine] = {};
    char TITLE[kCapLine] = {};
    char DEPART[kCapLine] = {};
    char LOCAL[kCapLine] = {};
    char FNAME[kCapName] = {};
    char PREFIX[kCapShort] = {};
    char SUFFIX[kCapShort] = {};
    char HOMEPREFIX[kCapShort] = {};
    char HOMESUFFIX[kCapShort] = {};
    char ISMEMO = 0;  // 'T' when a note is attached, 'F' (or 0) when not
};

/// Removes trailing blanks of `text` in place and returns it; blanks only become "".
char* TrimRight(char* text);

/// Copies `src` into the member `dst` of capacity `cap`, cut to cap - 1 bytes.
void CopyToMember(char* dst, std::size_t cap, const char* src);
template <std::size_t N>
void SetMember(char (&dst)[N], const char* src) {
    CopyToMember(dst, N, src);
}

/// Copies the current record of `data` (a contact file) into `rec`: every field but MEMO,
/// trailing blanks cut, each cut to its member's capacity. HOMEPREFIX and HOMESUFFIX are
/// never touched.
void ReadContactFields(db::Data4* data, ContactRecord& rec);

/// Assigns every member of `rec` to its field of `data`'s record buffer (MEMO untouched);
/// every field is overwritten. Writes nothing by itself.
void AssignContactFields(db::Data4* data, const ContactRecord& rec);

/// Reads record `recno` of `data` into `rec` (ReadContactFields). 0, or the engine's code
/// when it refuses the record number (then `rec` stays as it was).
[[nodiscard]] int ReadContact(db::Data4* data, long recno, ContactRecord& rec);

}  // namespace tv

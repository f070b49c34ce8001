#pragma once
// The layout of a contact data file: its 19 fields, with the caption each has for the user
// and the ContactRecord member that holds it, and the seven tags of its production index.
// Creating a file, rebuilding its index, reading, writing and assigning a record all use
// these tables, so there is one place that says which field is which.

#include <array>
#include <cstddef>
#include <string_view>

#include "core/contact_record.h"
#include "engine/dbengine.h"

namespace tv {

/// A contact file of this version has exactly this many fields.
inline constexpr int kContactFieldCount = 19;

/// `ContactField::offset` of a field without a member (MEMO: its note is read and written
/// on its own).
inline constexpr std::size_t kNoMember = ~std::size_t{0};

/// One field of the contact layout: its column in the file, the number of its caption
/// (AppSettings::FieldCaptions, 1-21 as the user counts them), and its member of
/// ContactRecord (offset and capacity with the terminator; ISMEMO is one character).
struct ContactField {
    const char* name;
    char type;
    int len;
    int caption;
    std::size_t offset;
    std::size_t capacity;
};

#define TV_MEMBER(m) offsetof(ContactRecord, m), sizeof(ContactRecord::m)
/// The 19 fields in file order. The order is part of the format: fields 1-13 are the
/// choosable list columns, addressed by position.
inline constexpr std::array<ContactField, kContactFieldCount> kContactFieldTable = {{
    {"LNAME", 'C', 31, 2, TV_MEMBER(LNAME)},     {"COMPANY", 'C', 31, 4, TV_MEMBER(COMPANY)},
    {"ADDRESS", 'C', 41, 5, TV_MEMBER(ADDRESS)}, {"CITY", 'C', 31, 7, TV_MEMBER(CITY)},
    {"STATE", 'C', 31, 8, TV_MEMBER(STATE)},     {"ZIP", 'C', 21, 9, TV_MEMBER(ZIP)},
    {"PHONE", 'C', 41, 10, TV_MEMBER(PHONE)},    {"HOMEPH", 'C', 41, 14, TV_MEMBER(HOMEPH)},
    {"EXT", 'C', 21, 13, TV_MEMBER(EXT)},        {"FAX", 'C', 41, 17, TV_MEMBER(FAX)},
    {"TITLE", 'C', 41, 1, TV_MEMBER(TITLE)},     {"DEPART", 'C', 41, 18, TV_MEMBER(DEPART)},
    {"LOCAL", 'C', 41, 19, TV_MEMBER(LOCAL)},    {"FNAME", 'C', 31, 3, TV_MEMBER(FNAME)},
    {"PREFIX", 'C', 21, 11, TV_MEMBER(PREFIX)},  {"SUFFIX", 'C', 21, 12, TV_MEMBER(SUFFIX)},
    {"ISMEMO", 'L', 1, 0, TV_MEMBER(ISMEMO)},    {"ADDRES2", 'C', 41, 6, TV_MEMBER(ADDRES2)},
    {"MEMO", 'M', 10, 20, kNoMember, 0},
}};
#undef TV_MEMBER

/// Captions of the two members that have no field (the residence dial choices, kept only
/// in memory) and of the combined name of list column 1.
inline constexpr int kHomePrefixCaption = 15;
inline constexpr int kHomeSuffixCaption = 16;
inline constexpr int kNameCaption = 21;

/// Position (from 1) of field `name` in the file; 0 when the layout has none.
constexpr int ContactFieldPosition(std::string_view name) {
    for (std::size_t i = 0; i < kContactFieldTable.size(); ++i)
        if (name == kContactFieldTable[i].name)
            return static_cast<int>(i) + 1;
    return 0;
}

/// The member of `rec` that holds field `f`; null for MEMO.
inline char* MemberOf(ContactRecord& rec, const ContactField& f) {
    return f.offset == kNoMember ? nullptr : reinterpret_cast<char*>(&rec) + f.offset;
}
inline const char* MemberOf(const ContactRecord& rec, const ContactField& f) {
    return f.offset == kNoMember ? nullptr : reinterpret_cast<const char*>(&rec) + f.offset;
}

/// The fields as D4CREATE takes them (kContactFieldTable), terminated by an entry whose
/// name is null.
const db::Field4Info* ContactFields();

/// The seven production-index tags (six sort orders and DELETED_T), terminated by an
/// entry whose name is null.
const db::Tag4Info* ContactTags();

/// The six sort tags a file must hold to be accepted, in menu order (choice 1-6).
inline constexpr const char* kSortTags[6] = {"NAME_T",  "COMPANY_T", "CITY_T",
                                             "STATE_T", "DEPART_T",  "LOCAL_T"};
/// The tag of the records marked deleted.
inline constexpr const char kDeletedTag[] = "DELETED_T";

}  // namespace tv

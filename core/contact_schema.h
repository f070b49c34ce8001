#pragma once
// The layout of a contact data file: its 19 fields and the seven tags of its production
// index. Creating a file and rebuilding its index both use these lists, so a rebuilt index
// is the one a new file gets.

#include "engine/dbengine.h"

namespace tv {

/// A contact file of this version has exactly this many fields.
inline constexpr int kContactFieldCount = 19;

/// The 19 fields in file order, terminated by an entry whose name is null. The order is
/// part of the format: fields 1-13 are the choosable list columns, addressed by position.
const db::Field4Info* ContactFields();

/// The seven production-index tags (six sort orders and DELETED_T), terminated by an
/// entry whose name is null.
const db::Tag4Info* ContactTags();

/// The six sort tags a file must hold to be accepted, in menu order (choice 1-6).
inline constexpr const char* kSortTags[6] = {"NAME_T",  "COMPANY_T", "CITY_T",
                                             "STATE_T", "DEPART_T",  "LOCAL_T"};

}  // namespace tv

#pragma once
// The layout of the call log TVLOG.DBF: its 15 fields in file order and the four tags of
// its production index. Creating the log and rebuilding its index both use these lists,
// and the viewer and the report address the fields by the positions below.

#include "engine/dbengine.h"

namespace tv {

/// Field positions (from 1, as D4FIELD_J takes them). The order is part of the format.
enum LogField : int {
    kCallDate = 1,      // CALL_DATE  C 8   CCYYMMDD
    kCallTime = 2,      // CALL_TIME  C 8   HH:MM:SS
    kCallRecno = 3,     // CALL_RECNO N 17  contact record number (contact calls only)
    kCallLname = 4,     // CALL_LNAME C 31  last name, "Manual Dial" or "Clipboard Dial"
    kCallFname = 5,     // CALL_FNAME C 31
    kCallPhone = 6,     // CALL_PHONE C 41  the number dialled
    kCallCompany = 7,   // CALL_COMPA C 41
    kCallConnect = 14,  // CALL_CONTI C 10  connect time text, "" when the clock never ran
    kCallMemo = 15,     // CALL_MEMO  M     the call note
};

/// A call log has exactly this many fields.
inline constexpr int kLogFieldCount = 15;

/// The 15 fields in file order, terminated by an entry whose name is null.
const db::Field4Info* LogFields();

/// The four production-index tags, terminated by an entry whose name is null. DATE_T and
/// TIME_T are descending; every tag leaves deleted entries out.
const db::Tag4Info* LogTags();

/// The tag that lists the calls newest first (key CALL_DATE + CALL_TIME, descending).
inline constexpr char kNewestFirstTag[] = "DATE_T";
/// The tag of the last names (key CALL_LNAME + CALL_FNAME upper-cased, ascending).
inline constexpr char kNameTag[] = "NAME_T";

/// Whether the open table `d` has the call log's fields: their names, types and lengths in
/// file order (a contact file or any other table is not a call log).
bool HasLogLayout(db::Data4* d);

}  // namespace tv

/*
 * Holds the log's layout as two static tables and checks an open table against the first. The same
 * arrays serve creating the file, building its index and recognising it, so a changed field makes
 * HasLogLayout refuse logs that already exist.
 */
#include "calllog/call_log_schema.h"

#include <cstring>

namespace tv {

const db::Field4Info* LogFields() {
    static const db::Field4Info fields[] = {
        {"CALL_DATE", 'C', 8, 0},    {"CALL_TIME", 'C', 8, 0},   {"CALL_RECNO", 'N', 17, 0},
        {"CALL_LNAME", 'C', 31, 0},  {"CALL_FNAME", 'C', 31, 0}, {"CALL_PHONE", 'C', 41, 0},
        {"CALL_COMPA", 'C', 41, 0},  {"CALL_ADDRE", 'C', 41, 0}, {"CALL_CITY", 'C', 31, 0},
        {"CALL_STATE", 'C', 21, 0},  {"CALL_PREFI", 'C', 21, 0}, {"CALL_ZIP", 'C', 21, 0},
        {"CALL_DATAF", 'C', 254, 0}, {"CALL_CONTI", 'C', 10, 0}, {"CALL_MEMO", 'M', 10, 0},
        {nullptr, 0, 0, 0},
    };
    return fields;
}

const db::Tag4Info* LogTags() {
    static const db::Tag4Info tags[] = {
        {"DATE_T", "UPPER(CALL_DATE+CALL_TIME)", ".NOT. DELETED()", 0, 1},
        {"TIME_T", "UPPER(CALL_TIME)", ".NOT. DELETED()", 0, 1},
        {"NAME_T", "UPPER(CALL_LNAME+CALL_FNAME)", ".NOT. DELETED()", 0, 0},
        {"COMPA_T", "UPPER(CALL_COMPA)", ".NOT. DELETED()", 0, 0},
        {nullptr, nullptr, nullptr, 0, 0},
    };
    return tags;
}

bool HasLogLayout(db::Data4* d) {
    if (!d || db::D4NUM_FIELDS(d) != kLogFieldCount)
        return false;
    const db::Field4Info* want = LogFields();
    // Engine positions start at 1 and the array at 0, so field 15 is held against want[14],
    // CALL_MEMO.
    for (int j = 1; j <= kLogFieldCount; ++j) {
        db::Field4* f = db::D4FIELD_J(d, j);
        const db::Field4Info& w = want[j - 1];
        if (!f || std::strcmp(db::F4NAME(f), w.name) != 0 || db::F4TYPE(f) != w.type)
            return false;
        // A memo field passes at any width, and decimals are not compared for any field.
        if (w.type != 'M' && db::F4LEN(f) != w.len)
            return false;
    }
    return true;
}

}  // namespace tv

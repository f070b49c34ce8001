/*
 * Supplies the field and tag lists that the engine takes when it creates a file or builds its
 * index. Both are static, so callers may keep the pointers and must not free them.
 */
#include "core/contact_schema.h"

namespace tv {

const db::Field4Info* ContactFields() {
    // Built on the first call: the 19 fields fill f[0] to f[18], which leaves f[19] for the
    // terminator.
    static const auto fields = [] {
        std::array<db::Field4Info, kContactFieldCount + 1> f{};
        for (std::size_t i = 0; i < kContactFieldTable.size(); ++i) {
            const ContactField& c = kContactFieldTable[i];
            f[i] = {c.name, c.type, c.len, 0};
        }
        f[kContactFieldCount] = {nullptr, 0, 0, 0};
        return f;
    }();
    return fields.data();
}

// STR pads the record number to ten places, so record 9 sorts before record 10 although the keys
// are text.
const db::Tag4Info* ContactTags() {
    // Every key ends in the record number so that equal names keep file order.
    static const db::Tag4Info tags[] = {
        {"NAME_T", "UPPER(TRIM(LNAME))+' '+UPPER(TRIM(FNAME))+STR(RECNO(),10,0)", ".NOT. DELETED()",
         0, 0},
        {"COMPANY_T", "UPPER(COMPANY)+STR(RECNO(),10,0)", ".NOT. DELETED()", 0, 0},
        {"CITY_T", "UPPER(CITY)+STR(RECNO(),10,0)", ".NOT. DELETED()", 0, 0},
        {"STATE_T", "UPPER(STATE)+STR(RECNO(),10,0)", ".NOT. DELETED()", 0, 0},
        {"DEPART_T", "UPPER(DEPART)+STR(RECNO(),10,0)", ".NOT. DELETED()", 0, 0},
        {"LOCAL_T", "UPPER(LOCAL)+STR(RECNO(),10,0)", ".NOT. DELETED()", 0, 0},
        {"DELETED_T", "UPPER(LNAME)+STR(RECNO(),10,0)", "DELETED()", 0, 0},
        {nullptr, nullptr, nullptr, 0, 0},
    };
    return tags;
}

}  // namespace tv

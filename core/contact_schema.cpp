#include "core/contact_schema.h"

namespace tv {

const db::Field4Info* ContactFields() {
    static const db::Field4Info fields[] = {
        {"LNAME", 'C', 31, 0},  {"COMPANY", 'C', 31, 0}, {"ADDRESS", 'C', 41, 0},
        {"CITY", 'C', 31, 0},   {"STATE", 'C', 31, 0},   {"ZIP", 'C', 21, 0},
        {"PHONE", 'C', 41, 0},  {"HOMEPH", 'C', 41, 0},  {"EXT", 'C', 21, 0},
        {"FAX", 'C', 41, 0},    {"TITLE", 'C', 41, 0},   {"DEPART", 'C', 41, 0},
        {"LOCAL", 'C', 41, 0},  {"FNAME", 'C', 31, 0},   {"PREFIX", 'C', 21, 0},
        {"SUFFIX", 'C', 21, 0}, {"ISMEMO", 'L', 1, 0},   {"ADDRES2", 'C', 41, 0},
        {"MEMO", 'M', 10, 0},   {nullptr, 0, 0, 0},
    };
    return fields;
}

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

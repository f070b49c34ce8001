/*
 * Looks up the field handles once, then turns the table's current record buffer into a contact
 * record on each read(). The caller must position the table first. Members whose field the table
 * lacks keep their old value.
 */
#include "exchange/contact_row_reader.h"

#include <cstring>

namespace tv::exchange {

ContactRowReader::ContactRowReader(db::Data4* data) {
    for (size_t i = 0; i < kContactFieldTable.size(); ++i)
        fields_[i] = data ? db::D4FIELD(data, kContactFieldTable[i].name) : nullptr;
}

void ContactRowReader::read(ContactRecord& rec) const {
    for (size_t i = 0; i < kContactFieldTable.size(); ++i) {
        const ContactField& f = kContactFieldTable[i];
        char* member = MemberOf(rec, f);
        if (!member || !fields_[i])
            continue;
        const char* bytes = db::F4PTR(fields_[i]);
        size_t n = size_t(db::F4LEN(fields_[i]));
        // The text ends at a NUL, as a text copied out of the record would.
        if (const void* nul = std::memchr(bytes, 0, n))
            n = size_t(static_cast<const char*>(nul) - bytes);
        while (n > 0 && bytes[n - 1] == ' ')
            --n;
        // A logical member is one char with no terminator: the field's byte, or 0 when the field
        // is blank.
        if (f.type == 'L') {
            *member = n > 0 ? bytes[0] : 0;
            continue;
        }
        // Leaves room for the terminator: a capacity of 31 keeps at most 30 bytes.
        if (n > f.capacity - 1)
            n = f.capacity - 1;
        std::memcpy(member, bytes, n);
        member[n] = 0;
    }
}

}  // namespace tv::exchange

/*
 * Moves a contact between the engine's record buffer and the in-memory copy, walking the field
 * table in both directions. Reading goes through a scratch text, so trailing blanks are cut before
 * the member's capacity applies. Fields without a member or a column are skipped.
 */
#include "core/contact_record.h"

#include <cstring>

#include "core/contact_schema.h"

namespace tv {

char* TrimRight(char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        --n;
    text[n] = '\0';
    return text;
}

void CopyToMember(char* dst, std::size_t cap, const char* src) {
    // At 0, the unsigned cap - 1 below would wrap to a huge length.
    if (cap == 0)
        return;
    std::size_t n = std::strlen(src);
    // A capacity of 31 takes at most 30 bytes, leaving dst[30] for the terminator.
    if (n > cap - 1)
        n = cap - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

namespace {

// The scratch text a field is read into; no field of a contact file is wider.
constexpr std::size_t kScratch = 120;

}  // namespace

void ReadContactFields(db::Data4* data, ContactRecord& rec) {
    for (const ContactField& f : kContactFieldTable) {
        char* member = MemberOf(rec, f);
        if (!member)
            continue;
        db::Field4* field = db::D4FIELD(data, f.name);
        if (!field)
            continue;  // a file without this field was refused when it was opened
        char scratch[kScratch];
        CopyToMember(scratch, kScratch, db::F4STR(field));
        TrimRight(scratch);
        // ISMEMO has capacity 1, so CopyToMember would store just a terminator and lose the flag.
        if (f.type == 'L')
            *member = scratch[0];
        else
            CopyToMember(member, f.capacity, scratch);
    }
}

void AssignContactFields(db::Data4* data, const ContactRecord& rec) {
    for (const ContactField& f : kContactFieldTable) {
        const char* member = MemberOf(rec, f);
        if (!member)
            continue;
        db::Field4* field = db::D4FIELD(data, f.name);
        if (!field)
            continue;
        // An ISMEMO of 0 assigns nothing below; without blanking, the field would keep the
        // buffer's former value.
        db::F4BLANK(field);
        if (f.type == 'L') {
            if (*member)
                db::F4ASSIGN_CHAR(field, *member);  // none yet: the field stays blank
        } else {
            db::F4ASSIGN(field, member);
        }
    }
}

int ReadContact(db::Data4* data, long recno, ContactRecord& rec) {
    if (!data)
        return db::e4parm;
    const int rc = db::D4GO(data, recno);
    if (rc != 0)
        return rc;
    ReadContactFields(data, rec);
    return 0;
}

}  // namespace tv

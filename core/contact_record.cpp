#include "core/contact_record.h"

#include <cstring>

namespace tv {

char* TrimRight(char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        --n;
    text[n] = '\0';
    return text;
}

void CopyToMember(char* dst, std::size_t cap, const char* src) {
    if (cap == 0)
        return;
    std::size_t n = std::strlen(src);
    if (n > cap - 1)
        n = cap - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

namespace {

// The scratch text a field is read into; no field of a contact file is wider.
constexpr std::size_t kScratch = 120;

void readField(db::Data4* data, const char* name, char* dst, std::size_t cap) {
    db::Field4* f = db::D4FIELD(data, name);
    if (!f)
        return;  // a file without this field was refused when it was opened
    char scratch[kScratch];
    CopyToMember(scratch, kScratch, db::F4STR(f));
    CopyToMember(dst, cap, TrimRight(scratch));
}

void writeField(db::Data4* data, const char* name, const char* text) {
    db::Field4* f = db::D4FIELD(data, name);
    if (!f)
        return;
    db::F4BLANK(f);
    db::F4ASSIGN(f, text);
}

}  // namespace

int ReadContact(db::Data4* data, long recno, ContactRecord& r) {
    if (!data || db::D4GO(data, recno) != 0)
        return 1;
    readField(data, "LNAME", r.LNAME, sizeof r.LNAME);
    readField(data, "FNAME", r.FNAME, sizeof r.FNAME);
    readField(data, "PHONE", r.PHONE, sizeof r.PHONE);
    readField(data, "COMPANY", r.COMPANY, sizeof r.COMPANY);
    readField(data, "ADDRESS", r.ADDRESS, sizeof r.ADDRESS);
    readField(data, "ADDRES2", r.ADDRES2, sizeof r.ADDRES2);
    readField(data, "CITY", r.CITY, sizeof r.CITY);
    readField(data, "STATE", r.STATE, sizeof r.STATE);
    readField(data, "ZIP", r.ZIP, sizeof r.ZIP);
    readField(data, "PREFIX", r.PREFIX, sizeof r.PREFIX);
    readField(data, "EXT", r.EXT, sizeof r.EXT);
    readField(data, "TITLE", r.TITLE, sizeof r.TITLE);
    readField(data, "HOMEPH", r.HOMEPH, sizeof r.HOMEPH);
    readField(data, "FAX", r.FAX, sizeof r.FAX);
    readField(data, "SUFFIX", r.SUFFIX, sizeof r.SUFFIX);
    readField(data, "DEPART", r.DEPART, sizeof r.DEPART);
    readField(data, "LOCAL", r.LOCAL, sizeof r.LOCAL);
    char ismemo[2] = {};
    readField(data, "ISMEMO", ismemo, sizeof ismemo);
    r.ISMEMO = ismemo[0];
    return 1;
}

int WriteContact(db::Data4* data, long recno, const ContactRecord& r) {
    if (!data)
        return 0;
    // Assigning after a refused move would overwrite whichever record the handle stands on.
    if (db::D4GO(data, recno) != 0) {
        db::D4UNLOCK(data);
        return 0;
    }
    writeField(data, "LNAME", r.LNAME);
    writeField(data, "FNAME", r.FNAME);
    writeField(data, "PHONE", r.PHONE);
    writeField(data, "COMPANY", r.COMPANY);
    writeField(data, "ADDRESS", r.ADDRESS);
    writeField(data, "ADDRES2", r.ADDRES2);
    writeField(data, "CITY", r.CITY);
    writeField(data, "STATE", r.STATE);
    writeField(data, "PREFIX", r.PREFIX);
    writeField(data, "ZIP", r.ZIP);
    writeField(data, "SUFFIX", r.SUFFIX);
    writeField(data, "HOMEPH", r.HOMEPH);
    writeField(data, "EXT", r.EXT);
    writeField(data, "TITLE", r.TITLE);
    writeField(data, "FAX", r.FAX);
    writeField(data, "DEPART", r.DEPART);
    writeField(data, "LOCAL", r.LOCAL);
    if (db::Field4* f = db::D4FIELD(data, "ISMEMO")) {
        db::F4BLANK(f);
        if (r.ISMEMO)
            db::F4ASSIGN_CHAR(f, r.ISMEMO);  // none yet: the field stays blank
    }
    db::D4FLUSH(data);
    db::D4UNLOCK(data);
    return 1;
}

}  // namespace tv

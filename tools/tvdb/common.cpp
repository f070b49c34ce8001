// Opening tables and turning records into JSON for the tvdb commands.
#include <cstring>

#include "engine/code_page.h"
#include "engine/table.h"
#include "tools/tvdb/tvdb.h"

namespace tvdb {

db::Data4* openTable(db::Code4& c4, const std::string& path, bool readOnly, bool exclusive,
                     bool indexOptional) {
    c4.readOnly = readOnly ? 1 : 0;
    c4.exclusive = exclusive ? 1 : 0;
    c4.autoOpen = 1;
    db::Data4* d = db::D4OPEN(c4, path);
    // Only r4noOpen leads to the second try, which leaves the index closed; other errors are
    // reported at once. The error is cleared first, so that a text reported later comes from the
    // second open.
    if (!d && indexOptional && c4.errorCode == db::r4noOpen) {
        db::E4SET(c4, 0);
        c4.autoOpen = 0;
        d = db::D4OPEN(c4, path);
    }
    if (!d) {
        std::string text = db::E4TEXT(c4);
        throw Failure(text.empty() ? "cannot open " + path : text);
    }
    return d;
}

// Leading blanks stay, as in a right-aligned number; a field of only blanks or zero bytes becomes
// empty.
static std::string trimRight(const char* p, size_t n) {
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) {
        --n;
    }
    return std::string(p, n);
}

std::string fieldText(db::Data4* d, db::Field4* f) {
    const uint8_t ld = d->header().language;
    const char type = char(db::F4TYPE(f));
    if (type == 'L') {
        char c = *db::F4PTR(f);
        // strchr() also finds the terminating zero, so a zero byte in the field has to be ruled
        // out separately. A value outside both sets, such as '?', gives "".
        if (std::strchr("TtYy", c) && c) {
            return "T";
        }
        if (std::strchr("FfNn", c) && c) {
            return "F";
        }
        return "";
    }
    // A memo field without an open memo file falls through and shows its stored pointer text.
    if (type == 'M' && d->memo()) {
        // A failed memo read is recognized by the error code alone, so an older error must be
        // cleared first or it would be blamed on this field.
        db::E4SET(d->code(), 0);
        const char* text = db::F4MEMO_STR(f);
        if (d->code().errorCode != 0) {
            throw Failure(db::E4TEXT(d->code()));
        }
        return db::toUtf8(std::string(text, db::F4MEMO_LEN(f)), ld);
    }
    return db::toUtf8(trimRight(db::F4PTR(f), size_t(db::F4LEN(f))), ld);
}

// Keys keep the order they are set in, so fields come out in table order. Field values are strings
// even for numeric types, which valueText() accepts on load.
Json recordJson(db::Data4* d) {
    Json j;
    j["_recno"] = db::D4RECNO(d);
    j["_deleted"] = db::D4DELETED(d) != 0;
    for (int i = 1; i <= db::D4NUM_FIELDS(d); ++i) {
        db::Field4* f = db::D4FIELD_J(d, i);
        j[db::F4NAME(f)] = fieldText(d, f);
    }
    return j;
}

// The way in, matching toUtf8() in fieldText(): needed for whatever is stored in the table or
// compared with its contents.
std::string toTable(db::Data4* d, const std::string& utf8) {
    std::string out;
    if (!db::fromUtf8(utf8, d->header().language, out)) {
        throw Failure("text is not valid UTF-8");
    }
    return out;
}

}  // namespace tvdb

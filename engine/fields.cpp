// Field access on the record buffer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/code4_impl.h"
#include "engine/dbengine.h"
#include "engine/memo_file.h"
#include "engine/table.h"

namespace db {

namespace {

/// The field's bytes in the record buffer, for writing.
char* bytesOf(Field4* f) {
    return f->table->record() + f->offset;
}

/// The field's bytes in the current record, for reading.
const char* bytesNow(const Field4* f) {
    return f->table->current() + f->offset;
}

bool numericType(char t) {
    return t == 'N' || t == 'F';
}

/// True for [+-]digits[.digits] with at least one digit.
bool plainDecimal(const char* s, size_t len) {
    size_t i = 0, digits = 0;
    bool dot = false;
    if (i < len && (s[i] == '-' || s[i] == '+')) {
        ++i;
    }
    for (; i < len; ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            ++digits;
        } else if (s[i] == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    return digits > 0;
}

/// Stores `len` bytes of text in the field: numbers right-aligned (asterisks when they do not
/// fit, as dBase shows an overflow), everything else left-aligned, cut or blank-padded.
void store(Field4* f, const char* text, size_t len) {
    const FieldDesc& d = f->desc();
    char* p = bytesOf(f);
    if (numericType(d.type)) {
        while (len > 0 && *text == ' ') {
            ++text;
            --len;
        }
        while (len > 0 && text[len - 1] == ' ') {
            --len;
        }
        // A number is stored with the field's decimals ("12" in N 7.2 becomes "  12.00");
        // other text is stored as it stands.
        std::string number;  // short: stays in the string's own buffer
        if (len > 0 && len < 40 && plainDecimal(text, len)) {
            const char* dot = static_cast<const char*>(std::memchr(text, '.', len));
            size_t intLen = dot ? size_t(dot - text) : len;
            size_t fracLen = dot ? len - intLen - 1 : 0;
            if (fracLen <= d.decimals) {
                // Padding the fraction with zeros keeps every digit exact.
                number.assign(text, intLen);
                if (intLen == 0 || (intLen == 1 && (text[0] == '-' || text[0] == '+'))) {
                    number.push_back('0');
                }
                if (d.decimals > 0) {
                    number.push_back('.');
                    number.append(dot ? dot + 1 : "", fracLen);
                    number.append(d.decimals - fracLen, '0');
                }
            } else {
                char buf[96];
                int w = std::snprintf(buf, sizeof buf, "%.*f", int(d.decimals),
                                      std::strtod(std::string(text, len).c_str(), nullptr));
                if (w > 0 && size_t(w) < sizeof buf) {
                    number.assign(buf, size_t(w));
                }
            }
            if (!number.empty()) {
                text = number.data();
                len = number.size();
            }
        }
        if (len > d.length) {
            std::memset(p, '*', d.length);
        } else {
            std::memset(p, ' ', d.length - len);
            std::memcpy(p + (d.length - len), text, len);
        }
    } else {
        size_t n = len < d.length ? len : d.length;
        std::memcpy(p, text, n);
        std::memset(p + n, ' ', d.length - n);
    }
    f->table->markChanged();
}

}  // namespace

const char* F4PTR(const Field4* f) {
    // In the record buffer itself (callers take F4PTR - D4RECORD as the field's offset).
    return f->table->record() + f->offset;
}

void F4ASSIGN(Field4* f, const char* text) {
    if (!text) {
        text = "";
    }
    if (f->desc().type == 'M') {
        F4MEMO_ASSIGN(f, text);
        return;
    }
    store(f, text, std::strlen(text));
}

void F4ASSIGN_CHAR(Field4* f, int ch) {
    char c = char(ch);
    store(f, &c, 1);
}

void F4ASSIGN_LONG(Field4* f, long value) {
    char buf[48];
    const FieldDesc& d = f->desc();
    int n;
    if (numericType(d.type) && d.decimals > 0) {
        n = std::snprintf(buf, sizeof buf, "%ld.%0*d", value, int(d.decimals), 0);
    } else {
        n = std::snprintf(buf, sizeof buf, "%ld", value);
    }
    store(f, buf, size_t(n));
}

void F4BLANK(Field4* f) {
    if (f->desc().type == 'M') {
        F4MEMO_ASSIGN(f, "");
        return;
    }
    std::memset(bytesOf(f), ' ', f->desc().length);
    f->table->markChanged();
}

int F4TRUE(Field4* f) {
    char c = *bytesNow(f);
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

const char* F4MEMO_STR(Field4* f) {
    const FieldDesc& d = f->desc();
    if (d.type != 'M') {
        return F4STR(f);
    }
    if (f->memoAssigned) {
        return f->memoText.c_str();
    }
    Data4& t = *f->table;
    f->memoText.clear();
    f->memoReadBlock = -1;
    if (!t.memo() || t.eof()) {
        return f->memoText.c_str();
    }
    long block = parseMemoPointer(bytesNow(f), d.length);
    if (block < 0) {
        setError(t.code(), e4memo,
                 "record " + std::to_string(t.recno()) + ": bad memo pointer in " + d.name);
        return f->memoText.c_str();
    }
    if (block > 0) {
        std::string err;
        int rc = t.memo()->read(uint32_t(block), f->memoText, err);
        if (rc != 0) {
            f->memoText.clear();
            setError(t.code(), rc,
                     "record " + std::to_string(t.recno()) + ", " + d.name + ": " + err);
            return f->memoText.c_str();
        }
    }
    f->memoReadBlock = block;
    f->memoReadWrites = t.memo()->writes();
    return f->memoText.c_str();
}

namespace {
// memoText is still the text of the memo the current record points to: read by F4MEMO_STR
// since the last move, from the block the pointer names now, with no memo written or cut by
// this handle since. The text at a block changes only by a memo compression, which needs the
// table to itself, so no other process can have changed it.
bool memoTextCurrent(Field4* f) {
    Data4& t = *f->table;
    return f->memoReadBlock >= 0 && t.memo() && !t.eof() &&
           f->memoReadWrites == t.memo()->writes() &&
           parseMemoPointer(bytesNow(f), f->desc().length) == f->memoReadBlock;
}
}  // namespace

const char* F4MEMO_PTR(Field4* f) {
    return F4MEMO_STR(f);
}

size_t F4MEMO_LEN(Field4* f) {
    if (f->desc().type != 'M') {
        return f->desc().length;
    }
    // The length of the text F4MEMO_STR gave for this record, without reading it again:
    // a second read would also move the text under the pointer the caller holds.
    if (!f->memoAssigned && !memoTextCurrent(f)) {
        F4MEMO_STR(f);
    }
    return f->memoText.size();
}

int F4MEMO_ASSIGN(Field4* f, const char* text) {
    if (f->desc().type != 'M') {
        F4ASSIGN(f, text);
        return 0;
    }
    f->memoText.assign(text ? text : "");
    f->memoAssigned = true;
    f->table->markChanged();
    return 0;
}

}  // namespace db

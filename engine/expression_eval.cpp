// Evaluation of compiled dBase expressions against record bytes.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/dbengine.h"
#include "engine/expression_node.h"
#include "engine/julian_day.h"

namespace db::expr {
namespace {

// CCYYMMDD of a year, month and day already known to be in range.
void writeDate(int y, int m, int d, std::string& out) {
    // Each `% 10` keeps one digit, so the text is 8 characters whatever the input; 2024, 3, 5
    // gives "20240305". A part that is too large loses its upper digits instead of widening the
    // text.
    char buf[8] = {char('0' + y / 1000 % 10), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                   char('0' + y % 10),        char('0' + m / 10 % 10),  char('0' + m % 10),
                   char('0' + d / 10 % 10),   char('0' + d % 10)};
    out.assign(buf, 8);
}

// Cuts blanks in place, and a text of nothing but blanks becomes empty. Other white space, such as
// tabs, stays.
void rtrim(std::string& s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') {
        --n;
    }
    s.resize(n);
}

size_t leadingBlanks(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') {
        ++i;
    }
    return i;
}

// Also reads numeric fields straight from the record, which have no terminating zero, hence the
// explicit length and the copy into `buf`. "  -12.50X" gives -12.5, "1.2.3" gives 1.2, and a blank
// field leaves `buf` empty, which strtod turns into 0.
double parseNumber(const char* p, size_t n) {
    // dBase VAL: leading blanks, an optional sign, digits and one point; stops at anything else.
    char buf[64];
    size_t k = 0;
    size_t i = 0;
    while (i < n && p[i] == ' ') {
        ++i;
    }
    if (i < n && (p[i] == '-' || p[i] == '+')) {
        buf[k++] = p[i++];
    }
    bool point = false;
    // The bound keeps the last byte of `buf` for the terminator written after the loop.
    while (i < n && k < sizeof buf - 1) {
        char c = p[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            buf[k++] = c;
        } else if (c == '.' && !point) {
            point = true;
            buf[k++] = c;
        } else {
            break;
        }
        ++i;
    }
    buf[k] = 0;
    return std::strtod(buf, nullptr);
}

// STR(n, len, dec): right-aligned, rounded to dec decimals; asterisks when it does not fit.
void formatStr(double v, unsigned len, int dec, std::string& out) {
    if (dec < 0) {
        dec = 0;
    }
    if (dec > 15) {
        dec = 15;
    }
    // round half away from zero, as dBase does (printf would round half to even)
    double scale = std::pow(10.0, dec);
    // From 1e15 up the value is printed as it stands; scaling it could lose digits or overflow.
    // Below that, 2.5 with dec 0 becomes 3 and -2.5 becomes -3.
    if (std::isfinite(v) && std::fabs(v) < 1e15) {
        v = std::round(v * scale) / scale;
    }
    // The longest "%.*f" result is a sign, 309 digits, the point and 15 decimals, which fits; the
    // clamp on dec above is part of that bound.
    char buf[400];
    int n = 0;
    if (dec == 0 && std::fabs(v) < 1e15 && !(v == 0 && std::signbit(v))) {
        // A whole number (record numbers in keys): its digits without printf, which would
        // cost most of a key's evaluation.
        long long iv = static_cast<long long>(v);  // v is whole: rounded above
        // The magnitude is taken in unsigned arithmetic, where negation cannot overflow. Digits
        // then come out lowest first and are copied back in reverse.
        unsigned long long u = iv < 0 ? 0ull - static_cast<unsigned long long>(iv)
                                      : static_cast<unsigned long long>(iv);
        char digits[24];
        int k = 0;
        do {
            digits[k++] = char('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (iv < 0) {
            buf[n++] = '-';
        }
        while (k > 0) {
            buf[n++] = digits[--k];
        }
        buf[n] = 0;
    } else {
        n = std::snprintf(buf, sizeof buf, "%.*f", dec, v);
    }
    // STR(123.456, 5, 2) first yields "123.46", six characters for five places, so it is printed
    // again as "123" and padded to "  123". With length 2 even that is too long and the result is
    // "**".
    if (n < 0 || static_cast<unsigned>(n) > len) {
        // dBase drops decimals before giving up
        n = std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
        if (n < 0 || static_cast<unsigned>(n) > len) {
            out.assign(len, '*');
            return;
        }
    }
    out.assign(len - static_cast<unsigned>(n), ' ');
    out.append(buf, static_cast<size_t>(n));
}

// Local time, read again at each evaluation, so a run that crosses midnight sees two different
// dates. tm_year counts from 1900 and tm_mon from 0, hence the two additions.
void today(std::string& out) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    writeDate((tm.tm_year + 1900) % 10000, tm.tm_mon + 1, tm.tm_mday, out);
}

// CTOD: "MM/DD/YY" or "MM/DD/CCYY" (any non-digit separates); a two-digit year is 19YY.
void ctod(const std::string& s, std::string& out) {
    // `part` holds month, day and year as numbers, `digits` how many digits each one had. The
    // count is what tells "98" (1998) from "0098" (year 98), which the number alone could not.
    int part[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int k = 0;
    for (size_t i = 0; i < s.size() && k < 3; ++i) {
        char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (digits[k] < 4) {
                part[k] = part[k] * 10 + (c - '0');
            }
            ++digits[k];
        } else if (digits[k] > 0) {
            // Moves on only after a part has received a digit, so leading or repeated separators
            // are skipped: "3 / 5 / 98" reads like "3/5/98" and gives "19980305".
            ++k;
        }
    }
    int m = part[0], d = part[1], y = part[2];
    if (digits[2] > 0 && digits[2] <= 2) {
        y += 1900;
    }
    // The text is built first because the validity test works on the CCYYMMDD form. A missing
    // year, or a date for which DATE4LONG returns 0, turns the result into the blank date.
    writeDate(y % 10000, m % 100, d % 100, out);
    if (digits[2] == 0 || DATE4LONG(out.c_str()) == 0) {
        out.assign(8, ' ');
    }
}

// Reads n digits starting at index `at`: "20240315" with at 4 and n 2 gives 3. A non-digit makes
// the whole part 0.
int datePart(const std::string& d, size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n && i < d.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(d[i]))) {
            return 0;
        }
        v = v * 10 + (d[i] - '0');
    }
    return v;
}

// Returns -1, 0 or 1 by unsigned byte order. Past the end of the shorter text blanks are assumed,
// so "AB" equals "AB  ". With exact off, "SMITH" against "SM" is 0, but "SM" against "SMITH" is
// -1, since a right side longer than the left goes to the padded comparison. An empty right side
// equals any text.
int compareText(const std::string& a, const std::string& b, bool exact) {
    // Without exact, only the first len(b) characters of a take part (SET EXACT OFF).
    if (!exact && b.size() <= a.size()) {
        return std::memcmp(a.data(), b.data(), b.size()) < 0
                   ? -1
                   : (std::memcmp(a.data(), b.data(), b.size()) > 0 ? 1 : 0);
    }
    size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return 0;
}

// Both values must have the same type, which the parser checks before it builds a comparison node;
// only a.type is looked at here. Dates are compared as whole texts even with exact off, and
// CCYYMMDD order is calendar order. A blank date sorts first because a blank is below the digits.
int compareValues(const Value& a, const Value& b, bool exact) {
    switch (a.type) {
        case Type::Char:
            return compareText(a.text, b.text, exact);
        case Type::Date:
            return compareText(a.text, b.text, true);
        case Type::Num:
            return a.num < b.num ? -1 : (a.num > b.num ? 1 : 0);
        case Type::Log:
            return int(a.log) - int(b.log);
    }
    return 0;
}

// Writes through a const Node because `value` is mutable. The text and log members keep whatever
// they held, so readers must go by the type.
Value& setNum(const Node& n, double v) {
    n.value.type = Type::Num;
    n.value.num = v;
    return n.value;
}

Value& setLog(const Node& n, bool v) {
    n.value.type = Type::Log;
    n.value.log = v;
    return n.value;
}

// Argument count and types were checked by Parser::typeCall, so kids are indexed without tests.
// References to argument texts stay valid while other arguments are evaluated, because each node
// writes to its own buffer and no node has two parents. Results have their natural length here;
// padding to the node's width is left to appendKey.
const Value& evalCall(const Node& n, const Record& r) {
    Value& out = n.value;
    out.type = n.type;
    auto argText = [&](size_t i) -> const std::string& { return evalNode(*n.kids[i], r).text; };
    auto argNum = [&](size_t i) { return evalNode(*n.kids[i], r).num; };
    switch (n.fn) {
        case Fn::Upper:
        case Fn::Lower: {
            const std::string& s = argText(0);
            out.text.assign(s);
            for (char& c : out.text) {
                // The cast to unsigned char matters: bytes above 127 may be negative as char,
                // which toupper and tolower do not accept.
                c = static_cast<char>(n.fn == Fn::Upper
                                          ? std::toupper(static_cast<unsigned char>(c))
                                          : std::tolower(static_cast<unsigned char>(c)));
            }
            return out;
        }
        case Fn::Trim:
            out.text.assign(argText(0));
            rtrim(out.text);
            return out;
        case Fn::Ltrim: {
            const std::string& s = argText(0);
            out.text.assign(s, leadingBlanks(s));
            return out;
        }
        case Fn::Alltrim: {
            const std::string& s = argText(0);
            out.text.assign(s, leadingBlanks(s));
            rtrim(out.text);
            return out;
        }
        case Fn::Str: {
            double v = argNum(0);
            int dec = n.kids.size() > 2 ? static_cast<int>(argNum(2)) : 0;
            // The length argument is not evaluated again: typeCall required a literal and stored
            // it as the node's width.
            formatStr(v, n.width, dec, out.text);
            return out;
        }
        case Fn::Substr: {
            const std::string& s = argText(0);
            double start = argNum(1);
            double len = n.kids.size() > 2 ? argNum(2) : double(s.size());
            // The negated tests also catch NaN, for which every comparison is false. The start is
            // 1-based: SUBSTR("ABCDEF", 3, 2) gives b = 2 and l = min(2, 4) = 2, so "CD". A length
            // running past the end is cut at the end of the text.
            if (!(start >= 1) || start > double(s.size()) || !(len > 0)) {
                out.text.clear();
                return out;
            }
            size_t b = static_cast<size_t>(start) - 1;
            size_t l = static_cast<size_t>(std::min(len, double(s.size() - b)));
            out.text.assign(s, b, l);
            return out;
        }
        case Fn::Left:
        case Fn::Right: {
            const std::string& s = argText(0);
            double k = argNum(1);
            // Limits the count to the actual text, which may be shorter than the node's width
            // after a TRIM. Without the limit `s.size() - l` would wrap around for Right.
            size_t l = !(k > 0) ? 0 : static_cast<size_t>(std::min(k, double(s.size())));
            if (n.fn == Fn::Left) {
                out.text.assign(s, 0, l);
            } else {
                out.text.assign(s, s.size() - l, l);
            }
            return out;
        }
        case Fn::Dtos:
            out.text.assign(argText(0));
            return out;
        case Fn::Dtoc: {
            const std::string& d = argText(0);
            if (DATE4LONG(d.c_str()) == 0) {
                out.text.assign("  /  /  ");
            } else {
                out.text.assign(d, 4, 2).append("/").append(d, 6, 2).append("/").append(d, 2, 2);
            }
            return out;
        }
        case Fn::Ctod:
            ctod(argText(0), out.text);
            return out;
        case Fn::Val: {
            const std::string& s = argText(0);
            out.num = parseNumber(s.data(), s.size());
            return out;
        }
        case Fn::Iif: {
            // The condition selects the child, and the other branch is not evaluated. All three
            // payload members are copied, so one path serves each result type.
            const Value& v = evalNode(*n.kids[evalNode(*n.kids[0], r).log ? 1 : 2], r);
            out.text.assign(v.text);
            out.num = v.num;
            out.log = v.log;
            return out;
        }
        case Fn::Recno:
            out.num = double(r.recno);
            return out;
        case Fn::Deleted:
            out.log = r.bytes[0] == '*';
            return out;
        case Fn::Date:
            today(out.text);
            return out;
        case Fn::Len:
            out.num = double(argText(0).size());
            return out;
        case Fn::At: {
            const std::string& needle = argText(0);
            const std::string& hay = evalNode(*n.kids[1], r).text;
            // An empty needle counts as not found; hay.find would report index 0 and so position
            // 1. Otherwise the result is 1-based, with 0 for no match.
            size_t p = needle.empty() ? std::string::npos : hay.find(needle);
            out.num = p == std::string::npos ? 0 : double(p + 1);
            return out;
        }
        case Fn::Space: {
            double k = argNum(0);
            // The cap of 255 equals the width typeCall assigns when the count is not a literal, so
            // the text never exceeds the key width.
            out.text.assign(!(k > 0) ? 0 : static_cast<size_t>(std::min(k, 255.0)), ' ');
            return out;
        }
        case Fn::Replicate: {
            const std::string& s = argText(0);
            double k = argNum(1);
            out.text.clear();
            // Appends whole copies while the total stays within 255: a text of 100 characters
            // repeated 5 times stops at 200.
            for (double i = 0; i < k && out.text.size() + s.size() <= 255; ++i) {
                out.text.append(s);
            }
            return out;
        }
        case Fn::Year:
        case Fn::Month:
        case Fn::Day: {
            const std::string& d = argText(0);
            size_t at = n.fn == Fn::Year ? 0 : (n.fn == Fn::Month ? 4 : 6);
            out.num = DATE4LONG(d.c_str()) == 0 ? 0 : datePart(d, at, at == 0 ? 4 : 2);
            return out;
        }
        case Fn::Abs:
            out.num = std::fabs(argNum(0));
            return out;
        case Fn::Int:
            // Cuts toward zero, so INT(-2.7) is -2, not -3.
            out.num = std::trunc(argNum(0));
            return out;
    }
    return out;
}

}  // namespace

// The year is tested before writeDate is called, as that function would silently keep just the
// last four digits of a larger year.
void dateOfJulian(long j, std::string& out) {
    if (j <= 0) {
        out.assign(8, ' ');
        return;
    }
    int year, month, day;
    civilDate(j, year, month, day);
    if (year < 1 || year > 9999) {
        out.assign(8, ' ');
        return;
    }
    writeDate(year, month, day, out);
}

// Walks the tree depth first, each node leaving its result in its own buffer. A result holds until
// the same node is evaluated again, so the operators below can keep references to both operands at
// once.
const Value& evalNode(const Node& n, const Record& r) {
    switch (n.op) {
        case Op::Const:
            return n.value;
        case Op::Field: {
            // The record buffer must cover offset + len bytes; nothing here checks it. Character
            // fields keep their trailing blanks, so LEN of a field is its full width until it is
            // trimmed.
            const char* p = r.bytes + n.field.offset;
            n.value.type = n.type;
            switch (n.type) {
                case Type::Num:
                    n.value.num = parseNumber(p, n.field.len);
                    break;
                case Type::Log:
                    n.value.log = *p == 'T' || *p == 't' || *p == 'Y' || *p == 'y';
                    break;
                default:
                    n.value.text.assign(p, n.field.len);
                    break;
            }
            return n.value;
        }
        case Op::Neg:
            return setNum(n, -evalNode(*n.kids[0], r).num);
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
        case Op::Pow: {
            double a = evalNode(*n.kids[0], r).num;
            double b = evalNode(*n.kids[1], r).num;
            double v = 0;
            switch (n.op) {
                case Op::Add:
                    v = a + b;
                    break;
                case Op::Sub:
                    v = a - b;
                    break;
                case Op::Mul:
                    v = a * b;
                    break;
                case Op::Div:
                    v = b == 0 ? 0 : a / b;  // dBase reports an error; a key must still be built
                    break;
                default:
                    v = std::pow(a, b);
                    break;
            }
            // Overflow and undefined powers count as 0, so 10^400 and (-8)^0.5 both give 0 and no
            // infinity or NaN reaches a key.
            if (!std::isfinite(v)) {
                v = 0;
            }
            return setNum(n, v);
        }
        case Op::Concat:
        case Op::ConcatMove: {
            const Value& a = evalNode(*n.kids[0], r);
            n.value.type = Type::Char;
            n.value.text.assign(a.text);
            size_t moved = 0;
            // "AB  " - "CD" gives "ABCD  ": the two blanks cut from the left part are appended
            // after the right part, so the total length is the same as for +.
            if (n.op == Op::ConcatMove) {
                size_t before = n.value.text.size();
                rtrim(n.value.text);
                moved = before - n.value.text.size();
            }
            n.value.text.append(evalNode(*n.kids[1], r).text);
            n.value.text.append(moved, ' ');
            return n.value;
        }
        case Op::DateAdd:
        case Op::DateSub: {
            long j = DATE4LONG(evalNode(*n.kids[0], r).text.c_str());
            double k = evalNode(*n.kids[1], r).num;
            n.value.type = Type::Date;
            // A missing date stays missing. The limit of 4e6 days is more than years 1 to 9999
            // span, so nothing valid is lost, and it keeps the cast to long in range. Fractions of
            // a day are cut.
            if (j == 0 || !std::isfinite(k) || std::fabs(k) > 4e6) {
                n.value.text.assign(8, ' ');
            } else {
                dateOfJulian(j + (n.op == Op::DateAdd ? 1 : -1) * static_cast<long>(k),
                             n.value.text);
            }
            return n.value;
        }
        case Op::DateDiff: {
            long a = DATE4LONG(evalNode(*n.kids[0], r).text.c_str());
            long b = DATE4LONG(evalNode(*n.kids[1], r).text.c_str());
            return setNum(n, double(a - b));
        }
        case Op::Eq:
        case Op::EqExact:
        case Op::Ne:
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: {
            const Value& a = evalNode(*n.kids[0], r);
            const Value& b = evalNode(*n.kids[1], r);
            int c = compareValues(a, b, n.op == Op::EqExact);
            bool v = false;
            switch (n.op) {
                case Op::Eq:
                case Op::EqExact:
                    v = c == 0;
                    break;
                case Op::Ne:
                    v = c != 0;
                    break;
                case Op::Lt:
                    v = c < 0;
                    break;
                case Op::Le:
                    v = c <= 0;
                    break;
                case Op::Gt:
                    v = c > 0;
                    break;
                default:
                    v = c >= 0;
                    break;
            }
            return setLog(n, v);
        }
        case Op::Contains: {
            const std::string& a = evalNode(*n.kids[0], r).text;
            const std::string& b = evalNode(*n.kids[1], r).text;
            // Blanks count in the search, so an untrimmed field matches only together with its
            // padding. An empty left text is found in any text, unlike AT, which gives 0 for it.
            return setLog(n, b.find(a) != std::string::npos);
        }
        case Op::And:
            // As in C++, the right side is skipped when the left one settles the result; its
            // buffer then still holds the value of an earlier record.
            return setLog(n, evalNode(*n.kids[0], r).log && evalNode(*n.kids[1], r).log);
        case Op::Or:
            return setLog(n, evalNode(*n.kids[0], r).log || evalNode(*n.kids[1], r).log);
        case Op::Not:
            return setLog(n, !evalNode(*n.kids[0], r).log);
        case Op::Call:
            return evalCall(n, r);
    }
    return n.value;
}

void encodeNumberKey(double v, char out[8]) {
    // IEEE bits, sign flipped for positives and all bits flipped for negatives, big-endian:
    // unsigned byte order is numeric order.
    if (v == 0) {
        v = 0;  // -0 sorts as 0
    }
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // 1.0 becomes BF F0 00.., 0 becomes 80 00.. and -1.0 becomes 40 0F FF.., so -1 < 0 < 1 holds
    // byte by byte. Negatives need all bits flipped because their magnitude grows as the value
    // falls.
    bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
    // Filled from the last byte back by shifting, so the result does not depend on the machine's
    // byte order.
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
}

const Value& Expression::evaluate(const Record& r) const {
    return evalNode(*root_, r);
}

bool Expression::isTrue(const Record& r) const {
    const Value& v = evalNode(*root_, r);
    return v.type == Type::Log && v.log;
}

// Adds exactly width() bytes and leaves what `out` already holds, so the caller clears it between
// keys. The switch uses the root's compile-time type, which also fixed the width.
void Expression::appendKey(const Record& r, std::string& out) const {
    const Value& v = evalNode(*root_, r);
    switch (root_->type) {
        case Type::Char: {
            // TRIM(LNAME) on a 20-wide field holding SMITH yields 5 characters and 15 blanks. A
            // text longer than the width is cut.
            size_t w = root_->width;
            size_t n = std::min(w, v.text.size());
            out.append(v.text, 0, n);
            out.append(w - n, ' ');
            break;
        }
        case Type::Date: {
            char k[8];
            // Dates are stored as day numbers in the number encoding. A date for which DATE4LONG
            // gives 0 gets the key of 0 and sorts before every positive day.
            long j = DATE4LONG(v.text.c_str());
            encodeNumberKey(double(j), k);
            out.append(k, 8);
            break;
        }
        case Type::Num: {
            char k[8];
            encodeNumberKey(v.num, k);
            out.append(k, 8);
            break;
        }
        case Type::Log:
            out.push_back(v.log ? 'T' : 'F');
            break;
    }
}

}  // namespace db::expr

// Dates as CCYYMMDD texts: today, formatting and parsing by picture, Julian day numbers.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/dbengine.h"
#include "engine/julian_day.h"

namespace db {

namespace {

// DATE4FORMAT writes these names cut or padded to the picture; DATE4INIT compares only their first
// three letters, which differ for all twelve.
const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, as it indexes the table; both callers test the month first in the same
// condition.
int daysIn(int y, int m) {
    static const int d[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : d[m - 1];
}

/// Splits a CCYYMMDD text; false when it is blank or not a valid date.
bool splitDate(const char* date, int& y, int& m, int& d) {
    if (!date) {
        return false;
    }
    // Stops at the first byte that is not a digit, so a blank or short text is not read beyond its
    // terminator.
    for (int i = 0; i < 8; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(date[i]))) {
            return false;
        }
    }
    // The parts are stored before they are checked: 20230230 leaves 2023, 2 and 30 behind with the
    // answer false, so callers must go by the answer.
    y = (date[0] - '0') * 1000 + (date[1] - '0') * 100 + (date[2] - '0') * 10 + (date[3] - '0');
    m = (date[4] - '0') * 10 + (date[5] - '0');
    d = (date[6] - '0') * 10 + (date[7] - '0');
    return y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= daysIn(y, m);
}

// Writes nine bytes, the eight digits and the terminator; `out` must have room for them.
void joinDate(char* out, int y, int m, int d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y % 10000, m % 100, d % 100);
    std::memcpy(out, buf, 9);
}

// c must be an upper-case letter; the text may be in either case. The terminator never matches, so
// the count ends with the string.
size_t runLength(const char* p, char c) {
    size_t n = 0;
    while (std::toupper(static_cast<unsigned char>(p[n])) == c) {
        ++n;
    }
    return n;
}

}  // namespace

void DATE4TODAY(char* result) {
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    joinDate(result, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

void DATE4TIME_NOW(char* result) {
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour % 100, t.tm_min % 100,
                  t.tm_sec % 100);
    std::memcpy(result, buf, 9);
}

// Each picture character yields one output character, so `result` needs the picture's length plus
// one. For an invalid date the fields become spaces and the other characters are still copied.
void DATE4FORMAT(const char* date, char* result, const char* picture) {
    int y = 0, m = 0, d = 0;
    bool valid = splitDate(date, y, m, d);
    size_t out = 0;
    for (const char* p = picture; *p;) {
        char c = char(std::toupper(static_cast<unsigned char>(*p)));
        size_t run = (c == 'C' || c == 'Y' || c == 'M' || c == 'D') ? runLength(p, c) : 0;
        if (run == 0) {
            result[out++] = *p++;
            continue;
        }
        char buf[16] = {};
        if (c == 'M' && run >= 3) {
            const char* name = valid ? kMonths[m - 1] : "";
            for (size_t i = 0; i < run; ++i) {
                // The name is cut or padded to the run: March gives "Mar" for MMM and "March" plus
                // one space for MMMMMM.
                result[out++] = i < std::strlen(name) ? name[i] : ' ';
            }
            p += run;
            continue;
        }
        int value = c == 'C' ? y / 100 : c == 'Y' ? y % 100 : c == 'M' ? m : d;
        std::snprintf(buf, sizeof buf, "%0*d", int(run), value);
        size_t len = std::strlen(buf);
        for (size_t i = 0; i < run; ++i) {
            // Takes the last `run` digits, since a value wider than its field prints in full: day
            // 15 under a single D prints "15" and yields "5".
            result[out++] = valid ? buf[len - run + i] : ' ';
        }
        p += run;
    }
    result[out] = '\0';
}

// Reads `value` by position: pos advances in step with the picture, and characters that are not
// field letters are skipped without comparing them. A field not found stays -1, which makes the
// result blank, as does a null value.
void DATE4INIT(char* result, const char* value, const char* picture) {
    int century = -1, year = -1, month = -1, day = -1;
    size_t vlen = value ? std::strlen(value) : 0;
    size_t pos = 0;
    for (const char* p = picture; *p;) {
        char c = char(std::toupper(static_cast<unsigned char>(*p)));
        size_t run = (c == 'C' || c == 'Y' || c == 'M' || c == 'D') ? runLength(p, c) : 1;
        if (run == 1 && !(c == 'C' || c == 'Y' || c == 'M' || c == 'D')) {
            ++p;
            ++pos;
            continue;
        }
        if (c == 'M' && run >= 3) {
            for (int i = 0; i < 12 && pos + 3 <= vlen; ++i) {
                if (strncasecmp(value + pos, kMonths[i], 3) == 0) {
                    month = i + 1;
                }
            }
        } else {
            int v = 0;
            // A numeric field that would run past the end of the value is not read at all.
            bool digits = pos + run <= vlen;
            for (size_t i = 0; digits && i < run; ++i) {
                char ch = value[pos + i];
                // Spaces are passed over except in the last place, so " 5" reads as 5 while "5 "
                // leaves the field unset.
                if (ch == ' ' && i + 1 < run) {
                    continue;
                }
                if (!std::isdigit(static_cast<unsigned char>(ch))) {
                    digits = false;
                    break;
                }
                v = v * 10 + (ch - '0');
            }
            if (digits) {
                (c == 'C' ? century : c == 'Y' ? year : c == 'M' ? month : day) = v;
            }
        }
        p += run;
        pos += run;
    }
    if (year >= 0 && century < 0) {
        // Two-digit years: the hundred years around today.
        char today[9];
        DATE4TODAY(today);
        int now = (today[2] - '0') * 10 + (today[3] - '0');
        // With today in 2024 the limit is 44: year 44 becomes 2044 and 45 becomes 1945.
        century = year <= now + 20 ? 20 : 19;
    }
    int y = century * 100 + year;
    // The month is tested before daysIn() uses it as an index, so the order of these conditions
    // matters.
    if (century < 0 || year < 0 || month < 1 || month > 12 || y < 1 || day < 1 ||
        day > daysIn(y, month)) {
        std::memset(result, ' ', 8);
        result[8] = '\0';
        return;
    }
    joinDate(result, y, month, day);
}

// Counts years from March, so the leap day falls at the end: January and February get a = 1 and
// become months 10 and 11 of the year before. For 2000-01-01, yy is 6799 and mm is 10, and the
// result is 2451545.
long julianDay(int y, int m, int d) {
    long a = (14 - m) / 12;
    long yy = y + 4800 - a;
    long mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// The inverse of julianDay(): b counts centuries, dd the years within one, and mm months from
// March. The products are divided last to keep the quarter days. For 2451545, b is 67, dd 99, e
// 306 and mm 10, which gives 2000-01-01.
void civilDate(long julian, int& y, int& m, int& d) {
    long a = julian + 32044;
    long b = (4 * a + 3) / 146097;
    long c = a - 146097 * b / 4;
    long dd = (4 * c + 3) / 1461;
    long e = c - 1461 * dd / 4;
    long mm = (5 * e + 2) / 153;
    d = int(e - (153 * mm + 2) / 5 + 1);
    m = int(mm + 3 - 12 * (mm / 10));
    y = int(100 * b + dd - 4800 + mm / 10);
}

long DATE4LONG(const char* date) {
    int y, m, d;
    if (!splitDate(date, y, m, d)) {
        // 0 cannot be mistaken for a date, since 0001-01-01 is already 1721426; DATE4ASSIGN turns
        // it back into a blank date.
        return 0;
    }
    return julianDay(y, m, d);
}

void DATE4ASSIGN(char* result, long julian) {
    if (julian <= 1721425) {  // before 0001-01-01
        std::memset(result, ' ', 8);
        result[8] = '\0';
        return;
    }
    int year, month, day;
    civilDate(julian, year, month, day);
    joinDate(result, year, month, day);
}

}  // namespace db

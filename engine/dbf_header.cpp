// Reading and writing the .DBF header.
#include "engine/dbf_header.h"

#include <cstring>
#include <ctime>

#include "engine/byte_order.h"
#include "engine/dbengine.h"

namespace db {

// Turns the raw bytes at the start of a .DBF file into a DbfHeader and back, and supplies the date
// stamped into it. parseHeader checks the version through versionSupported, then the fixed
// lengths, then walks the field descriptors, and finally compares the record count with the file
// size. buildHeader goes the other way and works out offsets and lengths from the field list, so
// values already in those members are overwritten. stampToday changes only the struct, so it has
// to run before buildHeader for the new date to reach the bytes.
bool versionSupported(uint8_t version) {
    switch (version) {
        case 0x03:  // dBase III / IV / FoxBase+ without memo
        case 0x83:  // dBase III with memo
        case 0x84:  // dBase IV with memo, as Perl XBase writes it (memo kind from the .DBT)
        case 0x8B:  // dBase IV with memo
        case 0x8E:  // dBase IV with memo and SQL table
        case 0x43:  // dBase IV SQL table
        case 0x63:  // dBase IV SQL system table
        case 0xCB:  // dBase IV SQL table with memo
        case 0xF5:  // FoxPro 2 with memo (.FPT; memo fields read as their raw text)
        case 0xFB:  // FoxBASE
            return true;
        default:
            return false;
    }
}

// A result of 0 does not prove that memos are absent: 0x84 and 0xF5 are accepted versions and land
// in the default too. hasMemoField answers from the field types instead.
int DbfHeader::memoKind() const {
    switch (version) {
        case 0x83:
            return 3;
        case 0x8B:
        case 0x8E:
        case 0xCB:
            return 4;
        default:
            return 0;
    }
}

bool DbfHeader::hasMemoField() const {
    for (const auto& f : fields) {
        if (f.type == 'M') {
            return true;
        }
    }
    return false;
}

static std::string hex2(unsigned v) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

int parseHeader(const uint8_t* b, size_t size, uint64_t fileSize, DbfHeader& h, std::string& err) {
    // The minimum is 33 bytes, the fixed part plus a terminator. An empty file counts as
    // unreadable (e4open), a longer stub as damaged (e4data).
    if (size < dbfpos::kFieldsStart + 1) {
        err = "file too short for a dBase header";
        return fileSize == 0 ? e4open : e4data;
    }
    h = DbfHeader{};
    h.version = b[dbfpos::kVersion];
    if (!versionSupported(h.version)) {
        err = "not a dBase III/IV table (version byte " + hex2(h.version) + ")";
        return e4open;
    }
    h.year = b[1];
    h.month = b[2];
    h.day = b[3];
    h.recordCount = getLe32(b + dbfpos::kCount);
    h.headerLength = getLe16(b + dbfpos::kHeaderLength);
    h.recordLength = getLe16(b + dbfpos::kRecordLength);
    h.mdxFlag = b[dbfpos::kMdxFlag] == 1;
    h.language = b[dbfpos::kLanguage];

    // The smallest valid header is 65 bytes: 32 fixed, one 32-byte descriptor and the 0x0D.
    if (h.headerLength < dbfpos::kFieldsStart + dbfpos::kFieldSize + 1) {
        err = "header length " + std::to_string(h.headerLength) + " too small";
        return e4data;
    }
    // Testing against size as well keeps the descriptor loop inside the buffer. A caller that
    // passed only the first part of a file gets this error too when the header is longer than that
    // part.
    if (h.headerLength > fileSize || h.headerLength > size) {
        err = "header length " + std::to_string(h.headerLength) + " past the end of the file";
        return e4data;
    }
    if (h.recordLength < 2) {
        err = "record length " + std::to_string(h.recordLength) + " too small";
        return e4data;
    }
    size_t pos = dbfpos::kFieldsStart;
    // Byte 0 of a record is the deleted flag, so the first field starts at 1.
    unsigned offset = 1;
    bool terminated = false;
    while (pos < h.headerLength) {
        if (b[pos] == 0x0D) {
            terminated = true;
            break;
        }
        // A partial descriptor ends the walk with terminated still false, which is reported below
        // as an error.
        if (pos + dbfpos::kFieldSize > h.headerLength) {
            break;
        }
        if (h.fields.size() >= kMaxFields) {
            err = "more than " + std::to_string(kMaxFields) + " fields";
            return e4data;
        }
        const uint8_t* d = b + pos;
        FieldDesc f;
        for (int i = 0; i < 11 && d[i] != 0; ++i) {
            f.name.push_back(char(d[i]));
        }
        while (!f.name.empty() && f.name.back() == ' ') {
            f.name.pop_back();
        }
        f.type = char(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        if (f.type == 'C' && f.decimals != 0) {
            // Character fields longer than 255 keep the high byte of the length here.
            f.length += f.decimals * 256u;
            f.decimals = 0;
        }
        if (f.name.empty()) {
            err = "field " + std::to_string(h.fields.size() + 1) + " has no name";
            return e4data;
        }
        if (f.length == 0) {
            err = "field " + f.name + " has length 0";
            return e4data;
        }
        f.offset = offset;
        offset += f.length;
        // Checked after each field, so no stored field reaches past the record.
        if (offset > h.recordLength) {
            err = "fields do not fit the record length " + std::to_string(h.recordLength);
            return e4data;
        }
        h.fields.push_back(std::move(f));
        pos += dbfpos::kFieldSize;
    }
    if (!terminated) {
        err = "field list is not terminated within the header";
        return e4data;
    }
    if (h.fields.empty()) {
        err = "table has no fields";
        return e4data;
    }
    if (offset != h.recordLength) {
        err = "record length " + std::to_string(h.recordLength) + " does not match the fields (" +
              std::to_string(offset) + ")";
        return e4data;
    }
    // Computed in 64 bits because count times record length can exceed 32. Extra bytes after the
    // last counted record are accepted.
    uint64_t needed = uint64_t(h.headerLength) + uint64_t(h.recordCount) * h.recordLength;
    if (needed > fileSize) {
        err = "file holds fewer records than its header count " + std::to_string(h.recordCount);
        return e4data;
    }
    return 0;
}

// Updates h as well as returning the bytes. Fields of 10 and 8 bytes get offsets 1 and 11, record
// length 19 and header length 97. Both lengths are stored in 16 bits, so the totals must fit.
std::vector<uint8_t> buildHeader(DbfHeader& h) {
    unsigned offset = 1;
    for (auto& f : h.fields) {
        f.offset = offset;
        offset += f.length;
    }
    h.recordLength = uint16_t(offset);
    h.headerLength = uint16_t(dbfpos::kFieldsStart + dbfpos::kFieldSize * h.fields.size() + 1);
    std::vector<uint8_t> out(h.headerLength, 0);
    uint8_t* b = out.data();
    b[0] = h.version;
    b[1] = h.year;
    b[2] = h.month;
    b[3] = h.day;
    putLe32(b + dbfpos::kCount, h.recordCount);
    putLe16(b + dbfpos::kHeaderLength, h.headerLength);
    putLe16(b + dbfpos::kRecordLength, h.recordLength);
    b[dbfpos::kMdxFlag] = h.mdxFlag ? 1 : 0;
    b[dbfpos::kLanguage] = h.language;
    size_t pos = dbfpos::kFieldsStart;
    for (const auto& f : h.fields) {
        uint8_t* d = b + pos;
        // Copying at most 10 characters leaves the eleventh name byte zero from the initial fill,
        // so the name stays NUL-terminated.
        std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
        d[11] = uint8_t(f.type);
        // Mirrors the split that parseHeader joins: length 300 is stored as 44 and 1 (44 + 1 *
        // 256).
        if (f.type == 'C' && f.length > 255) {
            d[16] = uint8_t(f.length & 0xFF);
            d[17] = uint8_t(f.length >> 8);
        } else {
            d[16] = uint8_t(f.length);
            d[17] = uint8_t(f.decimals);
        }
        pos += dbfpos::kFieldSize;
    }
    b[pos] = 0x0D;
    return out;
}

void localToday(uint8_t (&date)[3]) {
    // Every append stamps the date: the local date is worked out once a day (and again when
    // the clock goes back), not at each call.
    struct Today {
        // The initial range is empty, so the first call on each thread computes the date.
        time_t from = 1, until = 0;  // [from, until): seconds that are still `date`
        uint8_t date[3] = {};
    };
    thread_local Today today;
    const time_t now = time(nullptr);
    if (now < today.from || now >= today.until) {
        struct tm t;
        localtime_r(&now, &t);
        today.date[0] = uint8_t(t.tm_year);
        today.date[1] = uint8_t(t.tm_mon + 1);
        today.date[2] = uint8_t(t.tm_mday);
        struct tm midnight = t;  // the next local midnight (mktime carries the day over)
        midnight.tm_mday += 1;
        midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
        // Lets mktime decide whether daylight saving applies at that midnight, which may differ
        // from now.
        midnight.tm_isdst = -1;
        const time_t next = mktime(&midnight);
        today.from = now;
        // If mktime gives no later time, the date is kept for one second only and then worked out
        // again.
        today.until = next > now ? next : now + 1;
    }
    std::memcpy(date, today.date, 3);
}

void stampToday(DbfHeader& h) {
    uint8_t date[3];
    localToday(date);
    h.year = date[0];
    h.month = date[1];
    h.day = date[2];
}

}  // namespace db

// Generated contacts for benchmarks and large test files.
#include "bench/contact_generator.h"

#include <cstdio>

namespace bench {

namespace {

// Names here may hold letters from U+00C0 to U+00FF, since generateContact passes this list and
// kLast through ansi. The other lists are stored byte for byte, so their entries must stay plain
// ASCII.
const char* const kFirst[] = {
    "James",   "Mary",    "Robert",    "Patricia", "John",     "Jennifer", "Michael",
    "Linda",   "David",   "Elizabeth", "William",  "Barbara",  "Richard",  "Susan",
    "Joseph",  "Jessica", "Thomas",    "Sarah",    "Charles",  "Karen",    "Christopher",
    "Lisa",    "Daniel",  "Nancy",     "Matthew",  "Betty",    "Anthony",  "Margaret",
    "Mark",    "Sandra",  "Donald",    "Ashley",   "Steven",   "Kimberly", "Paul",
    "Emily",   "Andrew",  "Donna",     "Joshua",   "Michelle", "Kenneth",  "Carol",
    "Kevin",   "Amanda",  "Brian",     "Dorothy",  "George",   "Melissa",  "Timothy",
    "Deborah", "Ronald",  "Stephanie", "Jason",    "Rebecca",  "Edward",   "Sharon",
    "Jeffrey", "Laura",   "Ryan",      "Cynthia",  "Jürgen",   "Renée"};
// The length, 81, matters beyond variety: it is a multiple of 3 and 9, so the index h % 81 also
// fixes h % 3 and h % 9, on which generateContact bases fields 7 and 17. Every "Smith" (index 0)
// therefore has an empty field 7 and a filled field 17.
const char* const kLast[] = {
    "Smith",    "Johnson",   "Williams", "Brown",     "Jones",    "Garcia",   "Miller",
    "Davis",    "Rodriguez", "Martinez", "Hernandez", "Lopez",    "Gonzalez", "Wilson",
    "Anderson", "Thomas",    "Taylor",   "Moore",     "Jackson",  "Martin",   "Lee",
    "Perez",    "Thompson",  "White",    "Harris",    "Sanchez",  "Clark",    "Ramirez",
    "Lewis",    "Robinson",  "Walker",   "Young",     "Allen",    "King",     "Wright",
    "Scott",    "Torres",    "Nguyen",   "Hill",      "Flores",   "Green",    "Adams",
    "Nelson",   "Baker",     "Hall",     "Rivera",    "Campbell", "Mitchell", "Carter",
    "Roberts",  "Gomez",     "Phillips", "Evans",     "Turner",   "Diaz",     "Parker",
    "Cruz",     "Edwards",   "Collins",  "Reyes",     "Stewart",  "Morris",   "Morales",
    "Murphy",   "Cook",      "Rogers",   "Gutierrez", "Ortiz",    "Morgan",   "Cooper",
    "Peterson", "Bailey",    "Reed",     "Kelly",     "Howard",   "Ramos",    "Kim",
    "Cox",      "Ward",      "O'Neill",  "Müller"};
const char* const kCompanyA[] = {
    "Acme",    "Globex",    "Initech", "Umbrella", "Stark",      "Wayne",  "Wonka",    "Cyberdyne",
    "Soylent", "Tyrell",    "Hooli",   "Vandelay", "Pied Piper", "Dunder", "Sterling", "Prestige",
    "Oceanic", "Northwind", "Contoso", "Fabrikam", "Blue Ridge", "Summit"};
const char* const kCompanyB[] = {"Corp",      "Inc.",       "Industries",  "Systems",   "Group",
                                 "Holdings",  "Partners",   "Enterprises", "Labs",      "& Sons",
                                 "Logistics", "Consulting", "Trading Co.", "Associates"};
const char* const kStreet[] = {"Main",   "Oak",        "Pine",     "Maple",     "Cedar",
                               "Elm",    "Washington", "Lake",     "Hill",      "Park",
                               "Sunset", "Highland",   "Franklin", "Jefferson", "Madison",
                               "Church", "Spring",     "Ridge",    "Mill"};
const char* const kStreetType[] = {"St.",   "Ave.",  "Blvd.", "Rd.",  "Lane",
                                   "Drive", "Court", "Way",   "Place"};
// One row keeps city, state, zip and area code consistent with each other. zip is only the first
// three digits, to which generateContact adds two; area is the bare code, which phone puts in
// parentheses.
struct City {
    const char* city;
    const char* state;
    const char* zip;
    const char* area;
};
const City kCity[] = {{"New York", "NY", "100", "212"},     {"Los Angeles", "CA", "900", "213"},
                      {"Chicago", "IL", "606", "312"},      {"Houston", "TX", "770", "713"},
                      {"Phoenix", "AZ", "850", "602"},      {"Philadelphia", "PA", "191", "215"},
                      {"San Antonio", "TX", "782", "210"},  {"San Diego", "CA", "921", "619"},
                      {"Dallas", "TX", "752", "214"},       {"San Jose", "CA", "951", "408"},
                      {"Austin", "TX", "787", "512"},       {"Jacksonville", "FL", "322", "904"},
                      {"Columbus", "OH", "432", "614"},     {"Charlotte", "NC", "282", "704"},
                      {"Indianapolis", "IN", "462", "317"}, {"Seattle", "WA", "981", "206"},
                      {"Denver", "CO", "802", "303"},       {"Boston", "MA", "021", "617"},
                      {"Nashville", "TN", "372", "615"},    {"Portland", "OR", "972", "503"},
                      {"Las Vegas", "NV", "891", "702"},    {"Detroit", "MI", "482", "313"},
                      {"Memphis", "TN", "381", "901"},      {"Baltimore", "MD", "212", "410"},
                      {"Milwaukee", "WI", "532", "414"},    {"Albuquerque", "NM", "871", "505"},
                      {"Kansas City", "MO", "641", "816"},  {"Atlanta", "GA", "303", "404"},
                      {"Omaha", "NE", "681", "402"},        {"Minneapolis", "MN", "554", "612"}};
// The empty entry stands twice to weight the choice: about 2 in 14 contacts get no title. Adding
// or removing entries in any of these lists changes which contact a given number produces.
const char* const kTitle[] = {"",
                              "",
                              "Mr.",
                              "Ms.",
                              "Dr.",
                              "Sales Manager",
                              "Engineer",
                              "Accountant",
                              "Director",
                              "Vice President",
                              "Purchasing Agent",
                              "Office Manager",
                              "Consultant",
                              "Chief Executive Officer"};
const char* const kDepart[] = {"",
                               "Sales",
                               "Marketing",
                               "Engineering",
                               "Finance",
                               "Purchasing",
                               "Human Resources",
                               "Operations",
                               "Support",
                               "Legal",
                               "Research and Development"};
const char* const kLocal[] = {"",           "",
                              "Building A", "Building B",
                              "2nd Floor",  "Head Office",
                              "Warehouse",  "Branch Office",
                              "Suite 400",  "Room 12"};

// N is deduced from the array, so a list can grow without a separate count to maintain. Any h is
// valid because of the remainder: 16 with the 14 titles gives index 2, "Mr.".
template <size_t N>
const char* pick(const char* const (&list)[N], uint64_t h) {
    return list[h % N];
}

// The splitmix64 step: unsigned arithmetic that wraps, with no state, so a number gives the same
// hash on every run. Each operation can be undone, so different inputs give different hashes,
// while neighbouring contact numbers get unrelated bits.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/// The generator's texts are written in UTF-8 here and stored in Windows-1252.
std::string ansi(const char* utf8) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p; ++p) {
        // UTF-8 writes U+00C0 to U+00FF as 0xC3 and a second byte 0x40 below the Windows-1252
        // code: "ü" is C3 BC and becomes FC. The test of p[1] keeps the extra step from jumping
        // over the terminating zero. Other bytes are copied unchanged, so characters outside that
        // range are not converted.
        if (*p == 0xC3 && p[1]) {
            out.push_back(char(p[1] + 0x40));
            ++p;
        } else {
            out.push_back(char(*p));
        }
    }
    return out;
}

// The middle group runs from 200 to 999 and the last from 0000 to 9999, taken from different bits
// of h. With area "212" and h = 5000, 5000 % 800 is 200 and 5000 >> 12 is 1, which gives "(212)
// 400-0001".
std::string phone(const char* area, uint64_t h) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%s) %03u-%04u", area, unsigned(200 + h % 800),
                  unsigned((h >> 12) % 10000));
    return buf;
}

}  // namespace

// Looks the handles up once, so that assign needs no lookup per record. The engine numbers fields
// from 1, the array from 0. The table is not owned: the caller closes it, and it must stay open
// while this object is used.
ContactRecord::ContactRecord(db::Data4* d) : d_(d) {
    for (int j = 0; j < kContactFieldCount; ++j) {
        f_[j] = db::D4FIELD_J(d, j + 1);
    }
}

void ContactRecord::assign(const Contact& c) {
    // Blanking comes first because the loop leaves out the last field, the memo; without it, that
    // field would keep whatever the buffer held before.
    db::D4BLANK(d_);
    for (int j = 0; j < kContactFieldCount - 1; ++j) {
        db::F4ASSIGN(f_[j], c.field[size_t(j)].c_str());
    }
}

// Everything derives from the one hash h, with different shifts so that the fields vary largely
// apart from each other. Each of the 19 fields is set, the empty ones too, because
// writeContactFile reuses one Contact for all records and old text would otherwise remain.
void generateContact(uint64_t i, Contact& c) {
    uint64_t h = mix(i);
    const City& city = kCity[(h >> 8) % std::size(kCity)];
    // Shared by several fields; each result is copied into its string before the next snprintf
    // overwrites it. The longest text the present lists can form is well under 64 bytes.
    char buf[64];
    c.field[0] = ansi(pick(kLast, h));
    std::snprintf(buf, sizeof buf, "%s %s", pick(kCompanyA, h >> 16), pick(kCompanyB, h >> 24));
    // About one contact in five has no company.
    c.field[1] = h % 5 == 0 ? "" : buf;
    std::snprintf(buf, sizeof buf, "%u %s %s", unsigned(1 + (h >> 20) % 9899),
                  pick(kStreet, h >> 28), pick(kStreetType, h >> 34));
    c.field[2] = buf;
    c.field[3] = city.city;
    c.field[4] = city.state;
    // Two digits with a leading zero complete the five-digit zip: "021" and 7 give "02107".
    std::snprintf(buf, sizeof buf, "%s%02u", city.zip, unsigned((h >> 40) % 100));
    c.field[5] = buf;
    c.field[6] = phone(city.area, h >> 3);
    // Hashing h again gives a second number unrelated to the one in field 6, though with the same
    // area code. About two contacts in three have it.
    c.field[7] = h % 3 == 0 ? std::string() : phone(city.area, mix(h));
    // About one contact in four gets a number from 100 to 9099; the rest stay empty.
    c.field[8] = h % 4 == 0 ? std::to_string(100 + (h >> 44) % 9000) : std::string();
    c.field[9] = h % 6 == 0 ? phone(city.area, mix(h + 1)) : std::string();
    c.field[10] = pick(kTitle, h >> 46);
    c.field[11] = pick(kDepart, h >> 50);
    c.field[12] = pick(kLocal, h >> 54);
    c.field[13] = ansi(pick(kFirst, h >> 36));
    // The count is the condition here: one byte of value 1 for about one contact in seven,
    // otherwise an empty string. The next field does the same for one in eleven.
    c.field[14].assign(h % 7 == 0 ? 1 : 0, '\x01');
    c.field[15].assign(h % 11 == 0 ? 1 : 0, '\x01');
    c.field[16].assign(1, 'F');
    // After the shift by 58 only six bits remain, 0 to 63, so the numbers run from 1 to 60 and 1
    // to 4 come up twice as often.
    std::snprintf(buf, sizeof buf, "Apt. %u", unsigned(1 + (h >> 58) % 60));
    c.field[17] = h % 9 == 0 ? buf : "";
    c.field[18].clear();
}

// Writes the record bytes in sequence instead of appending through D4APPEND, so the record count
// and the header are this function's own job. No tags are created; buildContactTags adds them
// afterwards. With n = 0 the result is a table without records.
int writeContactFile(const std::string& path, long n, std::string& err) {
    db::Code4 c4;
    c4.safety = 0;
    c4.exclusive = 1;
    db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), nullptr);
    if (!d) {
        err = db::E4TEXT(c4);
        return c4.errorCode;
    }
    ContactRecord rec(d);
    db::File4SeqWrite w;
    // Writing starts at the byte position of record 1, just where the records begin, through a
    // buffer of 1 MiB (1 << 20).
    int rc = db::FILE4SEQ_WRITE_INIT(w, d, db::D4RECORD_POSITION(d, 1), 1 << 20);
    db::D4APPEND_START(d, 0);
    Contact c;
    // The first failing write ends the loop, and its code in rc then skips the flush and the
    // header update below.
    for (long i = 0; rc == 0 && i < n; ++i) {
        generateContact(uint64_t(i), c);
        rec.assign(c);
        rc = db::FILE4SEQ_WRITE(w, db::D4RECORD(d), db::D4RECORD_WIDTH(d));
        // The sequential writer is given only bytes, so the count is kept here: after contact 0 it
        // is 1.
        db::D4RECCOUNT_SET(d, i + 1);
    }
    // The flush comes before the header, so the header is not updated to count records that failed
    // to leave the buffer.
    if (rc == 0) {
        rc = db::FILE4SEQ_WRITE_FLUSH(w);
    }
    if (rc == 0) {
        rc = db::D4UPDATE_HEADER(d, 1, 1);
    }
    if (rc != 0) {
        err = db::E4TEXT(c4);
    }
    // The table is closed on failure too, after the error text has been taken. An earlier error
    // takes precedence over the result of the close.
    int crc = db::D4CLOSE(d);
    return rc != 0 ? rc : crc;
}

// Needs an existing table, such as writeContactFile leaves, and uses an engine context of its own,
// so that table must have been closed if it was opened exclusively.
int buildContactTags(const std::string& path, std::string& err) {
    db::Code4 c4;
    db::D4INIT(c4);
    c4.autoOpen = 0;
    db::Data4* d = db::D4OPEN(c4, path);
    int rc = d ? db::I4CREATE(d, nullptr, tv::ContactTags()) : c4.errorCode;
    if (!d || rc != 0) {
        err = db::E4TEXT(c4);
        // Failure must not look like success: if the open gave no table but the error code is 0,
        // -1 is returned instead.
        rc = rc != 0 ? rc : -1;
    }
    // Both steps run on success and failure alike, files first and then the context they belong
    // to. The error text is already copied into err by then.
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
    return rc;
}

}  // namespace bench

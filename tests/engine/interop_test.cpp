// Files the engine writes are read back identically by python3-dbfread and Perl XBase, and
// files Perl XBase writes (dBase III and IV, with memos) read identically through the engine.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/code_page.h"
#include "engine/dbengine.h"
#include "engine/table.h"
#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using namespace db;
using namespace enginetest;
using nlohmann::json;

namespace {

// Debian's python3, where python3-dbfread is installed.
const char* kPython = "/usr/bin/python3";

// Strict decoding makes a byte that cp1252 cannot map raise an error, so the script exits non-zero
// and the exit code check fails. The conv helper passes text, booleans and integers through, turns
// dates into ISO text and makes other values floats, because json.dumps cannot write a date. Live
// and deleted records come from two separate lists, so physical order is lost.
const char* kDbfreadScript = R"(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict', load=True)
def conv(v):
    if v is None or isinstance(v, (str, bool, int)): return v
    if hasattr(v, 'isoformat'): return v.isoformat()
    return float(v)
for deleted, recs in ((False, t.records), (True, t.deleted)):
    for r in recs:
        o = {k: conv(v) for k, v in r.items()}
        o['_deleted'] = deleted
        print(json.dumps(o))
)";

// Walks the records by index in physical order, deleted ones included. Defined values are put in
// quotes before encoding, so numbers and logicals reach the C++ side as JSON strings, and undef
// becomes null.
const char* kXBaseReadScript = R"(
use XBase; use JSON::PP; use Encode;
my $t = XBase->new($ARGV[0]) or die XBase->errstr;
my @names = $t->field_names;
my $js = JSON::PP->new->utf8->canonical;
for my $i (0 .. $t->last_record) {
    my ($del, @v) = $t->get_record($i);
    my %o = ('_deleted' => $del ? JSON::PP::true : JSON::PP::false);
    for my $k (0 .. $#names) {
        my $x = $v[$k];
        $o{$names[$k]} = defined $x ? decode('cp1252', "$x") : undef;
    }
    print $js->encode(\%o), "\n";
}
)";

// One JSON object per line; blank lines are skipped. A line that is not valid JSON makes
// json::parse throw, which fails the calling test.
std::vector<json> jsonLines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            out.push_back(json::parse(line));
        }
    }
    return out;
}

struct Person {
    std::string name;  // UTF-8
    long seq;
    // Text as assigned to the field; the checks compare it as a number, so padding or trailing
    // zeros do not matter.
    std::string price;
    std::string born;  // CCYYMMDD or ""
    char ok;           // 'T', 'F' or ' '
    std::string note;  // UTF-8
    bool deleted;
};

// The list is static, so the tests can keep pointers to its elements. The deleted record stands
// third, not last, so that a reader's ordering and the shift of record 4 after a pack both show up
// in the checks.
const std::vector<Person>& people() {
    static const std::vector<Person> p = {
        {"Müller-Lüdenscheidt", 1, "12.50", "19991231", 'T', "Straße 5\r\nZürich €", false},
        {"O'Brien", 2, "0.99", "20240229", 'F', "", false},
        {"Gone Away", 3, "-3.25", "", ' ', std::string(1300, 'z'), true},
        {"Åsa Ñúñez", 4, "100.00", "18000101", 'T', "short", false},
    };
    return p;
}

// Turns UTF-8 into the bytes stored in the table. Both reader scripts decode those bytes as
// cp1252, so the code page given here has to agree with them.
std::string table(const std::string& s) {
    std::string out;
    fromUtf8(s, 0x57, out);
    return out;
}

std::string writeWithEngine(const std::string& name) {
    auto path = tempPath(name);
    Code4 c4;
    Data4* d = D4CREATE(c4, path.string(), standardFields(), nullptr);
    EXPECT_NE(d, nullptr) << E4TEXT(c4);
    for (const auto& p : people()) {
        D4APPEND_START(d, 0);
        D4BLANK(d);
        F4ASSIGN(D4FIELD(d, "NAME"), table(p.name).c_str());
        F4ASSIGN_LONG(D4FIELD(d, "SEQ"), p.seq);
        F4ASSIGN(D4FIELD(d, "PRICE"), p.price.c_str());
        F4ASSIGN(D4FIELD(d, "BORN"), p.born.c_str());
        F4ASSIGN_CHAR(D4FIELD(d, "OK"), p.ok);
        F4MEMO_ASSIGN(D4FIELD(d, "NOTE"), table(p.note).c_str());
        // The mark is set on the record still being built, so it enters the file already deleted.
        if (p.deleted) {
            D4DELETE(d);
        }
        // EXPECT rather than ASSERT, because the ASSERT macros work only in functions that return
        // void.
        EXPECT_EQ(D4APPEND(d), 0) << E4TEXT(c4);
    }
    // Closed before the path is handed out, since the callers give the file to another process.
    D4CLOSE(d);
    return path.string();
}

}  // namespace

TEST(Interop, DbfreadReadsWhatTheEngineWrites) {
    std::string path = writeWithEngine("forpython.dbf");
    writeFile(tempPath("read.py"), kDbfreadScript);
    auto r = run(std::string(kPython) + " " + shellQuote(tempPath("read.py").string()) + " " +
                 shellQuote(path));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto rows = jsonLines(r.out);
    // Must stop the test on a mismatch: the loop below indexes the expected records by row number.
    ASSERT_EQ(rows.size(), people().size());
    // dbfread lists live records first, then the deleted ones.
    std::vector<const Person*> order;
    // Two passes over people() give the sequence numbers 1, 2, 4, 3.
    for (bool del : {false, true}) {
        for (const auto& p : people()) {
            if (p.deleted == del) {
                order.push_back(&p);
            }
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const Person& p = *order[i];
        const json& row = rows[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(row["_deleted"], p.deleted);
        EXPECT_EQ(row["NAME"], p.name);
        EXPECT_EQ(row["SEQ"], p.seq);
        EXPECT_DOUBLE_EQ(row["PRICE"].get<double>(), std::stod(p.price));
        if (p.born.empty()) {
            EXPECT_TRUE(row["BORN"].is_null());
        } else {
            // The script prints dates in ISO form, so 19991231 is expected as 1999-12-31.
            EXPECT_EQ(row["BORN"],
                      p.born.substr(0, 4) + "-" + p.born.substr(4, 2) + "-" + p.born.substr(6, 2));
        }
        // A blank logical is unknown, not false: it has to come back as null, while 'F' comes back
        // as false.
        if (p.ok == ' ') {
            EXPECT_TRUE(row["OK"].is_null());
        } else {
            EXPECT_EQ(row["OK"], p.ok == 'T');
        }
        if (p.note.empty()) {
            // An empty memo may be reported as null or as empty text; either is accepted.
            EXPECT_TRUE(row["NOTE"].is_null() || row["NOTE"] == "");
        } else {
            EXPECT_EQ(row["NOTE"], p.note);
        }
    }
}

TEST(Interop, PerlXBaseReadsWhatTheEngineWrites) {
    std::string path = writeWithEngine("forperl.dbf");
    writeFile(tempPath("read.pl"), kXBaseReadScript);
    auto r = run("perl " + shellQuote(tempPath("read.pl").string()) + " " + shellQuote(path));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto rows = jsonLines(r.out);
    ASSERT_EQ(rows.size(), people().size());
    // The script keeps physical order, so row i is people()[i] with no reordering, and the deleted
    // record stays at index 2.
    for (size_t i = 0; i < rows.size(); ++i) {
        const Person& p = people()[i];
        const json& row = rows[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(row["_deleted"], p.deleted);
        EXPECT_EQ(row["NAME"], p.name);
        // Numbers arrive as strings from this script and are parsed before the comparison.
        EXPECT_EQ(std::stol(row["SEQ"].get<std::string>()), p.seq);
        EXPECT_DOUBLE_EQ(std::stod(row["PRICE"].get<std::string>()), std::stod(p.price));
        EXPECT_EQ(row["BORN"].is_null() ? "" : row["BORN"].get<std::string>(), p.born);
        std::string ok = row["OK"].is_null() ? "" : row["OK"].get<std::string>();
        // Logicals arrive as "1" or "0"; an unset one is null, mapped to empty text above.
        EXPECT_EQ(ok, p.ok == 'T' ? "1" : p.ok == 'F' ? "0" : "");
        EXPECT_EQ(row["NOTE"].is_null() ? "" : row["NOTE"].get<std::string>(), p.note);
    }
}

TEST(Interop, PeersReadTheTableAfterPackAndMemoCompression) {
    std::string path = writeWithEngine("packed.dbf");
    {
        // Rewrite memos so the compression has dead blocks to drop.
        Code4 c4;
        Data4* d = D4OPEN(c4, path);
        for (long r = 1; r <= 4; ++r) {
            D4GO(d, r);
            // A copy of the text, needed because the field is about to be overwritten and then
            // given the same text again.
            std::string again = F4MEMO_STR(D4FIELD(d, "NOTE"));
            F4MEMO_ASSIGN(D4FIELD(d, "NOTE"), (again + " ").c_str());
            // Flushed between the two assignments so that the longer text is written as a change
            // of its own before the original returns.
            D4FLUSH(d);
            F4MEMO_ASSIGN(D4FIELD(d, "NOTE"), again.c_str());
            D4FLUSH(d);
        }
        // The handle is closed before the separate pack process works on the file.
        D4CLOSE(d);
    }
    auto packed = run(testenv::buildPath("tvdb").string() + " pack " + shellQuote(path));
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    writeFile(tempPath("read.pl"), kXBaseReadScript);
    writeFile(tempPath("read.py"), kDbfreadScript);
    auto perl = run("perl " + shellQuote(tempPath("read.pl").string()) + " " + shellQuote(path));
    auto py = run(std::string(kPython) + " " + shellQuote(tempPath("read.py").string()) + " " +
                  shellQuote(path));
    ASSERT_EQ(perl.exitCode, 0) << perl.err;
    ASSERT_EQ(py.exitCode, 0) << py.err;
    auto perlRows = jsonLines(perl.out), pyRows = jsonLines(py.out);
    std::vector<const Person*> live;
    // The pack removes record 3, so 1, 2 and 4 remain. With no deleted rows left, both readers
    // list them in the same order and one index serves both.
    for (const auto& p : people()) {
        if (!p.deleted) {
            live.push_back(&p);
        }
    }
    ASSERT_EQ(perlRows.size(), live.size());
    ASSERT_EQ(pyRows.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        SCOPED_TRACE(live[i]->name);
        EXPECT_EQ(perlRows[i]["NAME"], live[i]->name);
        EXPECT_EQ(pyRows[i]["NAME"], live[i]->name);
        EXPECT_EQ(perlRows[i]["NOTE"].is_null() ? "" : perlRows[i]["NOTE"].get<std::string>(),
                  live[i]->note);
        EXPECT_EQ(pyRows[i]["NOTE"].is_null() ? "" : pyRows[i]["NOTE"].get<std::string>(),
                  live[i]->note);
    }
}

// Perl XBase writes a table of the given dBase version (3 gives version byte 0x83, 4 gives
// 0x84 with a dBase IV memo file); the engine must read every value.
class PerlWritten : public ::testing::TestWithParam<int> {};

// Runs once per version in two halves: the engine reads what Perl wrote, then changes the same
// table and Perl reads it back.
TEST_P(PerlWritten, TablesReadIdenticallyThroughTheEngine) {
    const int version = GetParam();
    const std::string path = tempPath("perl" + std::to_string(version) + ".dbf").string();
    // Perl numbers records from 0 and the engine from 1, so the deleted record 2 here is the
    // engine's record 3. The undef date and logical test unset values, and the repeated digits
    // give a memo of 1300 bytes.
    const std::string script = R"(
use utf8; use XBase; use Encode;
my $t = XBase->create(name => $ARGV[0], version => $ARGV[1],
    field_names => ['NAME', 'QTY', 'WHEN', 'OK', 'NOTE'],
    field_types => ['C', 'N', 'D', 'L', 'M'],
    field_lengths => [25, 9, 8, 1, 10], field_decimals => [0, 3, 0, 0, 0]) or die XBase->errstr;
$t->set_record(0, encode('cp1252', "Jürgen"), 1.5, '20010911', 1, encode('cp1252', "first memo €"));
$t->set_record(1, 'Long', -22.125, undef, 0, ('0123456789' x 130));
$t->set_record(2, 'Deleted', 7, '19700101', undef, 'bye');
$t->delete_record(2);
$t->set_record(3, 'No memo', 0, '20000229', 1, '');
$t->close;
)";
    writeFile(tempPath("write.pl"), script);
    auto r = run("perl " + shellQuote(tempPath("write.pl").string()) + " " + shellQuote(path) +
                 " " + std::to_string(version));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    Code4 c4;
    Data4* d = D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    // Versions 3 and 4 map to their memo variants; 0x8B is passed to Perl as decimal 139 and is
    // expected in the header unchanged.
    EXPECT_EQ(d->header().version, version == 3 ? 0x83 : version == 4 ? 0x84 : version);
    // The count includes the deleted record. It also keeps the walk below within the four entries
    // of rows.
    ASSERT_EQ(D4RECCOUNT(d), 4);
    struct Row {
        const char* name;
        const char* qty;
        const char* when;
        char ok;
        std::string memo;
        bool deleted;
    };
    // QTY is declared with three decimals, so 1.5 is expected as "1.500"; an unset date is
    // expected as empty text.
    const Row rows[] = {
        {"Jürgen", "1.500", "20010911", 'T', "first memo €", false},
        {"Long", "-22.125", "", 'F',
         [] {
             std::string s;
             for (int i = 0; i < 130; ++i)
                 s += "0123456789";
             return s;
         }(),
         false},
        {"Deleted", "7.000", "19700101", ' ', "bye", true},
        {"No memo", "0.000", "20000229", 'T', "", false},
    };
    int i = 0;
    for (int rc = D4TOP(d); rc == 0; rc = D4SKIP(d, 1), ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        // Strips spaces at both ends. In a field 9 wide, "  -22.125" has a = 2 and b = 8, which
        // keeps 7 characters; an all-blank field gives empty text.
        auto trimmed = [](const char* s) {
            std::string t(s);
            size_t a = t.find_first_not_of(' ');
            size_t b = t.find_last_not_of(' ');
            return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
        };
        EXPECT_EQ(toUtf8(trimmed(F4STR(D4FIELD(d, "NAME"))), 0), row.name);
        EXPECT_EQ(trimmed(F4STR(D4FIELD(d, "QTY"))), row.qty);
        EXPECT_EQ(trimmed(F4STR(D4FIELD(d, "WHEN"))), row.when);
        // Both '?' and a space stand for an unset logical, so they are folded into one before
        // comparing.
        char ok = *F4PTR(D4FIELD(d, "OK"));
        EXPECT_EQ(ok == '?' ? ' ' : ok, row.ok);
        // The euro sign in the first memo checks that the bytes are taken as cp1252, since Latin-1
        // has no such character.
        EXPECT_EQ(toUtf8(F4MEMO_STR(D4FIELD(d, "NOTE")), 0), row.memo);
        EXPECT_EQ(D4DELETED(d) != 0, row.deleted);
    }
    // An error ends the loop just as the end of the file does, so the number of records visited is
    // checked too.
    EXPECT_EQ(i, 4);

    // The engine changes a memo and appends a record in the table's own memo format; Perl
    // XBase reads both back.
    ASSERT_EQ(D4GO(d, 1), 0);
    // The new text is much longer than the 12 bytes it replaces and exceeds one 512-byte dBase III
    // memo block, so the memo has to grow.
    F4MEMO_ASSIGN(D4FIELD(d, "NOTE"), std::string(700, 'c').c_str());
    ASSERT_EQ(D4FLUSH(d), 0);
    D4APPEND_START(d, 0);
    // Only NAME and NOTE are assigned after this; the other fields stay blank.
    D4BLANK(d);
    F4ASSIGN(D4FIELD(d, "NAME"), "Added");
    F4MEMO_ASSIGN(D4FIELD(d, "NOTE"), "added memo");
    ASSERT_EQ(D4APPEND(d), 0);
    D4CLOSE(d);
    writeFile(tempPath("read.pl"), kXBaseReadScript);
    auto back = run("perl " + shellQuote(tempPath("read.pl").string()) + " " + shellQuote(path));
    ASSERT_EQ(back.exitCode, 0) << back.err;
    auto rows2 = jsonLines(back.out);
    ASSERT_EQ(rows2.size(), 5u);
    EXPECT_EQ(rows2[0]["NOTE"], std::string(700, 'c'));
    // The second record's memo was not touched, so this shows that growing the first one did not
    // overwrite it.
    EXPECT_EQ(rows2[1]["NOTE"], rows[1].memo);
    EXPECT_EQ(rows2[4]["NAME"], "Added");
    EXPECT_EQ(rows2[4]["NOTE"], "added memo");
}

// The version is part of the table's name, so the runs use perl3.dbf, perl4.dbf and perl139.dbf.
INSTANTIATE_TEST_SUITE_P(DbaseIIIAndIV, PerlWritten, ::testing::Values(3, 4, 0x8B));

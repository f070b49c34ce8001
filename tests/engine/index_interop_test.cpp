// Perl XBase (libdbd-xbase-perl) reads the .MDX the engine writes: for every tag, after bulk
// builds and after many single-key inserts, removals and page splits, its index reader lists
// the same keys with the same record numbers in the same order as the engine moves.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/dbengine.h"
#include "tests/engine/contact_fixture.h"
#include "tests/engine/test_util.h"

using namespace contactfix;

namespace {

// Each line is the record number, a bar and the key. The number comes first so that a bar inside a
// key can't be mistaken for the separator. If the tag can't be opened, die ends the script with a
// non-zero exit code, which perlList checks.
const char* kPerlLister = R"(use strict;
use XBase::Index;
my $idx = XBase::Index->new($ARGV[0], 'tag' => $ARGV[1]) or die XBase::Index->errstr;
$idx->prepare_select;
while (my ($key, $val) = $idx->fetch) { print "$val|$key\n"; }
)";

// (recno, key) pairs as Perl XBase lists them.
std::vector<std::pair<long, std::string>> perlList(const std::string& mdx, const std::string& tag) {
    // The script is written on the first call only; later calls in the same process reuse its
    // path.
    static const std::string script = [] {
        auto p = enginetest::tempPath("list_tag.pl");
        enginetest::writeFile(p, kPerlLister);
        return p.string();
    }();
    auto r = enginetest::run("perl " + enginetest::shellQuote(script) + " " +
                             enginetest::shellQuote(mdx) + " " + tag);
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // After a failure the lines that did arrive are still parsed and returned.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::pair<long, std::string>> out;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first bar only: "12|A|B" gives record 12 and key "A|B". Trailing blanks of
        // the key are kept, which the full-width comparison of NAME_T relies on.
        size_t bar = line.find('|');
        out.emplace_back(std::stol(line.substr(0, bar)), line.substr(bar + 1));
    }
    return out;
}

// One table goes through three states: keys added one append at a time, then removed and moved,
// then rebuilt in bulk. After each state every tag is compared with the engine's own walk.
TEST(IndexInterop, PerlXBaseListsTheSameKeysInTheSameOrder) {
    auto path = enginetest::tempPath("interop.dbf").string();
    std::string mdx = path.substr(0, path.size() - 3) + "mdx";
    db::Code4 c4;
    db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), tv::ContactTags());
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    Rng rng(21);
    // The names each record should hold now, by record number. NAME_T's expected keys are computed
    // from these, so a change to LNAME in the table has to be made here too.
    std::map<long, std::string> lname, fname;
    for (int i = 0; i < 1200; ++i) {
        std::string l = i % 4 == 0 ? "Meyer" : rng.word(3, 12), f = rng.word(2, 8);
        ASSERT_EQ(appendContact(d, rng, l, f), 0) << db::E4TEXT(c4);
        lname[db::D4RECNO(d)] = l;
        fname[db::D4RECNO(d)] = f;
    }

    // Perl reads the file in a process of its own while d is still open, so pending changes must
    // be written before this is called. An ASSERT in here leaves only the lambda, and the test
    // goes on to its next stage.
    auto compareAll = [&](const char* when) {
        for (db::Tag4* t = db::D4TAG_NEXT(d, nullptr); t; t = db::D4TAG_NEXT(d, t)) {
            std::string name = db::T4ALIAS(t);
            SCOPED_TRACE(std::string(when) + ", tag " + name);
            db::D4TAG_SELECT(d, t);
            std::vector<long> ours = walk(d);
            auto theirs = perlList(mdx, name);
            std::vector<long> theirRecnos;
            for (const auto& e : theirs) {
                theirRecnos.push_back(e.first);
            }
            EXPECT_EQ(theirRecnos, ours);
            if (name == "NAME_T") {
                for (const auto& [recno, key] : theirs) {
                    char num[16];
                    // The record number is right-aligned in ten places and follows the first name
                    // directly. Record 7 with "Meyer" and "Ab" gives "MEYER AB", nine blanks and
                    // "7", which is then padded with blanks to 73 characters.
                    std::snprintf(num, sizeof num, "%10ld", recno);
                    std::string want = upper(lname[recno]) + " " + upper(fname[recno]) + num;
                    want.resize(73, ' ');
                    ASSERT_EQ(key, want) << recno;
                }
            }
        }
        db::D4TAG_SELECT(d, nullptr);
    };
    compareAll("after appends");

    for (long r = 2; r <= 1200; r += 5) {
        ASSERT_EQ(db::D4GO(d, r), 0);
        db::D4DELETE(d);
    }
    // The steps of 5 and 9 overlap, so some records, 37 for one, are both deleted and renamed.
    for (long r = 1; r <= 1200; r += 9) {
        ASSERT_EQ(db::D4GO(d, r), 0);
        lname[r] = rng.word(2, 10);
        db::F4ASSIGN(db::D4FIELD(d, "LNAME"), lname[r].c_str());
        db::F4ASSIGN(db::D4FIELD(d, "CITY"), rng.word(3, 9).c_str());
    }
    // No further move follows the last change, so it is flushed here before Perl looks at the
    // file.
    ASSERT_EQ(db::D4FLUSH(d), 0);
    compareAll("after deletes and changes");

    ASSERT_EQ(db::I4CREATE(d, nullptr, tv::ContactTags()), 0) << db::E4TEXT(c4);
    compareAll("after a rebuild");
    db::D4CLOSE_ALL(c4);
}

// Keys that repeat (a few companies, cities and names, each key ending in the record
// number) fill pages at the end of each run of equal text, move entries between neighbouring
// pages and merge pages as deletes thin them out: Perl XBase still reads every tag.
TEST(IndexInterop, PerlXBaseReadsTagsGrownInRunsAndThinnedByDeletes) {
    auto path = enginetest::tempPath("runs.dbf").string();
    std::string mdx = path.substr(0, path.size() - 3) + "mdx";
    db::Code4 c4;
    db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), tv::ContactTags());
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    Rng rng(8);
    const char* const companies[] = {"Acme", "Globex", "Initech", "Hooli", "Wayne"};
    // About 600 records share each company and 1500 each city. The other fields stay blank, so
    // keys built on them differ in the record number at most.
    for (int i = 0; i < 3000; ++i) {
        db::D4APPEND_START(d, 0);
        db::D4BLANK(d);
        db::F4ASSIGN(db::D4FIELD(d, "LNAME"), rng.word(3, 5).c_str());
        db::F4ASSIGN(db::D4FIELD(d, "COMPANY"), companies[rng.below(5)]);
        db::F4ASSIGN(db::D4FIELD(d, "CITY"), rng.below(2) ? "Boston" : "Denver");
        ASSERT_EQ(db::D4APPEND(d), 0) << db::E4TEXT(c4);
    }
    auto compareAll = [&](const char* when) {
        for (db::Tag4* t = db::D4TAG_NEXT(d, nullptr); t; t = db::D4TAG_NEXT(d, t)) {
            SCOPED_TRACE(std::string(when) + ", tag " + db::T4ALIAS(t));
            db::D4TAG_SELECT(d, t);
            std::vector<long> ours = walk(d), theirs;
            for (const auto& e : perlList(mdx, db::T4ALIAS(t))) {
                theirs.push_back(e.first);
            }
            EXPECT_EQ(theirs, ours);
        }
        db::D4TAG_SELECT(d, nullptr);
    };
    compareAll("after appends");
    for (long r = 1; r <= 3000; ++r) {
        // Thins the table by about 45 in 100, some 1350 records. Flushing after each delete makes
        // a failed index update stop the test at the record that caused it.
        if (rng.below(100) < 45) {
            ASSERT_EQ(db::D4GO(d, r), 0);
            db::D4DELETE(d);
            ASSERT_EQ(db::D4FLUSH(d), 0) << db::E4TEXT(c4);
        }
    }
    compareAll("after deletes");
    db::D4CLOSE_ALL(c4);
}

TEST(IndexInterop, PerlXBaseListsDescendingTagsNewestFirst) {
    auto path = enginetest::tempPath("tvlog.dbf").string();
    std::string mdx = path.substr(0, path.size() - 3) + "mdx";
    const db::Field4Info* f = callLogFields();
    // The 1 that ends a row asks for descending order, and the row of nulls ends the list.
    static const db::Tag4Info t[] = {
        {"DATE_T", "UPPER(CALL_DATE+CALL_TIME)", ".NOT. DELETED()", 0, 1},
        {"TIME_T", "UPPER(CALL_TIME)", ".NOT. DELETED()", 0, 1},
        {"NAME_T", "UPPER(CALL_LNAME+CALL_FNAME)", nullptr, 0, 0},
        {nullptr, nullptr, nullptr, 0, 0}};
    db::Code4 c4;
    // NAME_T names a field the log does not have: the create is refused with a reason
    EXPECT_EQ(db::D4CREATE(c4, path, f, t), nullptr);
    EXPECT_NE(std::string(db::E4TEXT(c4)).find("CALL_FNAME"), std::string::npos) << db::E4TEXT(c4);
    static const db::Tag4Info good[] = {
        {"DATE_T", "UPPER(CALL_DATE+CALL_TIME)", ".NOT. DELETED()", 0, 1},
        {"TIME_T", "UPPER(CALL_TIME)", ".NOT. DELETED()", 0, 1},
        {nullptr, nullptr, nullptr, 0, 0}};
    // Clears the error of the refused create, so that a message printed below belongs to the
    // second create, which uses the same path.
    db::E4SET(c4, 0);
    c4.safety = 0;
    db::Data4* d = db::D4CREATE(c4, path, f, good);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    Rng rng(12);
    for (int i = 0; i < 900; ++i) {
        // Room for eight characters and the terminating null.
        char date[9], time[9];
        randomStamp(rng, date, time);
        ASSERT_EQ(appendCall(d, date, time), 0);
        // Deletes the record just appended for i = 0, 6, ... 894, which makes 150 of the 900.
        if (i % 6 == 0) {
            db::D4DELETE(d);
            ASSERT_EQ(db::D4FLUSH(d), 0);
        }
    }
    for (const char* name : {"DATE_T", "TIME_T"}) {
        SCOPED_TRACE(name);
        db::D4TAG_SELECT(d, db::D4TAG(d, name));
        std::vector<long> ours = walk(d);
        std::vector<long> theirs;
        // Strings compare by unsigned bytes, so 0xFF sorts after any ASCII key and the first key
        // passes. Equal neighbours pass as well, since two calls may share a stamp.
        std::string prev = "\xff";
        for (const auto& [recno, key] : perlList(mdx, name)) {
            theirs.push_back(recno);
            EXPECT_LE(key, prev);  // newest first
            prev = key;
        }
        EXPECT_EQ(theirs, ours);
        // The filter must leave 750 records. Without this count, two lists that were both empty or
        // short in the same way would pass as equal.
        EXPECT_EQ(ours.size(), 900u - 150u);
    }
    db::D4CLOSE_ALL(c4);
}

}  // namespace

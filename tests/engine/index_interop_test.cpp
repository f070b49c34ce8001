// Perl XBase (libdbd-xbase-perl) reads the .MDX the engine writes: for every tag, after bulk
// builds and after many single-key inserts, removals and page splits, its index reader lists
// the same keys with the same record numbers in the same order as the engine moves.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/dbengine.h"
#include "tests/engine/contact_fixture.h"
#include "tests/engine/test_util.h"

using namespace contactfix;

namespace {

const char* kPerlLister = R"(use strict;
use XBase::Index;
my $idx = XBase::Index->new($ARGV[0], 'tag' => $ARGV[1]) or die XBase::Index->errstr;
$idx->prepare_select;
while (my ($key, $val) = $idx->fetch) { print "$val|$key\n"; }
)";

// (recno, key) pairs as Perl XBase lists them.
std::vector<std::pair<long, std::string>> perlList(const std::string& mdx, const std::string& tag) {
    static const std::string script = [] {
        auto p = enginetest::tempPath("list_tag.pl");
        enginetest::writeFile(p, kPerlLister);
        return p.string();
    }();
    auto r = enginetest::run("perl " + enginetest::shellQuote(script) + " " +
                             enginetest::shellQuote(mdx) + " " + tag);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::pair<long, std::string>> out;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        size_t bar = line.find('|');
        out.emplace_back(std::stol(line.substr(0, bar)), line.substr(bar + 1));
    }
    return out;
}

TEST(IndexInterop, PerlXBaseListsTheSameKeysInTheSameOrder) {
    auto path = enginetest::tempPath("interop.dbf").string();
    std::string mdx = path.substr(0, path.size() - 3) + "mdx";
    db::Code4 c4;
    db::Data4* d = db::D4CREATE(c4, path, fields(), tags());
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    Rng rng(21);
    std::map<long, std::string> lname, fname;
    for (int i = 0; i < 1200; ++i) {
        std::string l = i % 4 == 0 ? "Meyer" : rng.word(3, 12), f = rng.word(2, 8);
        ASSERT_EQ(appendContact(d, rng, l, f), 0) << db::E4TEXT(c4);
        lname[db::D4RECNO(d)] = l;
        fname[db::D4RECNO(d)] = f;
    }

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
    for (long r = 1; r <= 1200; r += 9) {
        ASSERT_EQ(db::D4GO(d, r), 0);
        lname[r] = rng.word(2, 10);
        db::F4ASSIGN(db::D4FIELD(d, "LNAME"), lname[r].c_str());
        db::F4ASSIGN(db::D4FIELD(d, "CITY"), rng.word(3, 9).c_str());
    }
    ASSERT_EQ(db::D4FLUSH(d), 0);
    compareAll("after deletes and changes");

    ASSERT_EQ(db::I4CREATE(d, nullptr, tags()), 0) << db::E4TEXT(c4);
    compareAll("after a rebuild");
    db::D4CLOSE_ALL(c4);
}

}  // namespace

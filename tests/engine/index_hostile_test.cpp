// Damaged production indexes through the whole engine: a real index with bytes overwritten
// at random (header, tag headers, pages) either fails to open (70) or gives error codes while
// moving, seeking, positioning and appending -- never a crash, an out-of-bounds access (the
// sanitizer build runs this too) or a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/dbengine.h"
#include "engine/mdx_format.h"
#include "tests/engine/contact_fixture.h"
#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using namespace contactfix;

namespace {

TEST(IndexHostile, RandomlyDamagedIndexesGiveErrorsNotCrashes) {
    auto path = enginetest::tempPath("hostile.dbf").string();
    std::string mdx = path.substr(0, path.size() - 3) + "mdx";
    std::string dbf;
    {
        db::Code4 c4;
        db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), tv::ContactTags());
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        Rng rng(4);
        for (int i = 0; i < 700; ++i) {
            ASSERT_EQ(appendContact(d, rng, rng.word(2, 12), rng.word(2, 6)), 0);
            if (i % 5 == 0) {
                db::D4DELETE(d);
            }
        }
        ASSERT_EQ(db::D4CLOSE(d), 0);
    }
    const std::string pristine = enginetest::readFile(mdx);
    const std::string pristineDbf = enginetest::readFile(path);
    Rng rng(99);
    int opened = 0, failedOpen = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string b = pristine;
        int flips = 1 + int(rng.below(12));
        for (int i = 0; i < flips; ++i) {
            // half of the damage in the header and tag headers, half anywhere
            size_t at = rng.below(2)
                            ? rng.below(unsigned(std::min<size_t>(b.size(), 2048 + 7 * 1024)))
                            : rng.below(unsigned(b.size()));
            b[at] = char(rng.below(3) == 0 ? 0xFF : rng.below(256));
        }
        if (round % 25 == 24) {
            b.resize(rng.below(unsigned(b.size())));  // cut short as well
        }
        enginetest::writeFile(mdx, b);
        enginetest::writeFile(path, pristineDbf);
        db::Code4 c4;
        db::Data4* d = db::D4OPEN(c4, path);
        if (!d) {
            EXPECT_EQ(db::E4SET(c4, 0), db::r4noOpen);
            ++failedOpen;
            continue;
        }
        ++opened;
        for (db::Tag4* t = db::D4TAG_NEXT(d, nullptr); t; t = db::D4TAG_NEXT(d, t)) {
            db::D4TAG_SELECT(d, t);
            int steps = 0;
            for (int rc = db::D4TOP(d); rc == 0 && steps < 5000; rc = db::D4SKIP(d, 1)) {
                ++steps;
            }
            for (int rc = db::D4BOTTOM(d); rc == 0 && steps < 10000; rc = db::D4SKIP(d, -1)) {
                ++steps;
            }
            db::D4SEEK(d, "M");
            db::D4POSITION_SET(d, 0.5);
            db::D4POSITION(d);
        }
        db::D4TAG_SELECT(d, nullptr);
        appendContact(d, rng, "Zed", "Last");  // updates every tag of the damaged file
        if (db::D4GO(d, 3) == 0) {
            db::D4DELETE(d);
            db::D4FLUSH(d);
        }
        db::D4CLOSE(d);
        db::E4SET(c4, 0);
    }
    // most damage is found at open; the rest must have been survived above
    EXPECT_GT(failedOpen, 0);
    EXPECT_GT(opened, 0);
}

}  // namespace

namespace {

// A table of 300 records whose tag lists them in record order (the same name, then the record
// number), as the program's name tags are made.
struct InStepTable {
    std::string dbf, mdx;
    size_t lnameAt = 0;  // where record 1's LNAME starts in the .DBF
    unsigned width = 0;
    uint32_t headerByte = 0;  // where NAME_T's tag header starts in the .MDX
};

InStepTable makeInStepTable() {
    InStepTable t;
    t.dbf = enginetest::tempPath("instep.dbf").string();
    t.mdx = t.dbf.substr(0, t.dbf.size() - 3) + "mdx";
    std::filesystem::remove(t.dbf);  // made afresh for each test of the process
    std::filesystem::remove(t.mdx);
    const db::Field4Info fields[] = {{"LNAME", 'C', 20, 0}, {"FNAME", 'C', 10, 0}, {}};
    const db::Tag4Info tags[] = {{"NAME_T", "UPPER(LNAME)+STR(RECNO(),10,0)", nullptr, 0, 0}, {}};
    db::Code4 c4;
    db::Data4* d = db::D4CREATE(c4, t.dbf, fields, tags);
    if (!d) {
        ADD_FAILURE() << db::E4TEXT(c4);
        return t;
    }
    for (int i = 1; i <= 300; ++i) {
        db::D4APPEND_START(d, 0);
        db::F4ASSIGN(db::D4FIELD(d, "LNAME"), "Miller");
        db::F4ASSIGN(db::D4FIELD(d, "FNAME"), ("n" + std::to_string(i)).c_str());
        EXPECT_EQ(db::D4APPEND(d), 0);
    }
    t.lnameAt = size_t(db::D4RECORD_POSITION(d, 1)) +
                size_t(db::F4PTR(db::D4FIELD(d, "LNAME")) - db::D4RECORD(d));
    t.width = db::D4RECORD_WIDTH(d);
    EXPECT_EQ(db::D4CLOSE(d), 0);
    const std::string m = enginetest::readFile(t.mdx);
    auto u = [&](size_t i) { return uint32_t(static_cast<unsigned char>(m[i])); };
    const size_t e = db::mdx::kTagTableAt + db::mdx::kEntryHeader;
    t.headerByte = (u(e) | u(e + 1) << 8 | u(e + 2) << 16 | u(e + 3) << 24) * db::mdx::kUnit;
    return t;
}

// Walks the whole tag forward (or backward), at most `cap` moves; the records met in order
// and the code the walk ended with.
std::vector<long> walkTag(db::Data4* d, bool forward, int cap, int& endRc) {
    std::vector<long> seen;
    int rc = forward ? db::D4TOP(d) : db::D4BOTTOM(d);
    for (; rc == 0 && int(seen.size()) < cap; rc = db::D4SKIP(d, forward ? 1 : -1)) {
        seen.push_back(db::D4RECNO(d));
    }
    endRc = rc;
    return seen;
}

}  // namespace

// A record changed behind its index (another dBase program rewrote it and left the index
// alone) or a tag header's order flag damaged: walks in tag order stay in step with the
// entries, meet no record twice, end, and report the mismatch with e4index instead of looping
// or ending early as if the tag were done. tvdb dump ends with an error, tvdb check names it.
TEST(IndexHostile, RecordsChangedBehindTheIndexAreReportedAndWalksStayBounded) {
    const InStepTable t = makeInStepTable();
    ASSERT_FALSE(::testing::Test::HasFailure());
    const std::string dbf = enginetest::readFile(t.dbf), index = enginetest::readFile(t.mdx);
    auto rename = [&](long recno, const char* name) {
        return [&t, recno, name](std::string& f, std::string&) {
            std::string field(20, ' ');
            field.replace(0, std::strlen(name), name);
            f.replace(t.lnameAt + size_t(recno - 1) * t.width, 20, field);
        };
    };
    struct Case {
        const char* what;
        std::function<void(std::string& dbf, std::string& mdx)> damage;
        bool recordMismatch;  // a record no longer gives its entry
    } cases[] = {
        {"record 21 renamed to the front", rename(21, "AAA"), true},
        {"record 21 renamed to the back", rename(21, "ZZZ"), true},
        {"record 150 renamed to the front", rename(150, "AAA"), true},
        {"the last record renamed to the front", rename(300, "AAA"), true},
        {"the first record renamed to the back", rename(1, "ZZZ"), true},
        {"the tag header's descending flag set",
         [&t](std::string&, std::string& m) {
             m[t.headerByte + db::mdx::kTagFormat] =
                 char(m[t.headerByte + db::mdx::kTagFormat] | db::mdx::kFormatDescending);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string f = dbf, m = index;
        c.damage(f, m);
        enginetest::writeFile(t.dbf, f);
        enginetest::writeFile(t.mdx, m);
        db::Code4 c4;
        db::Data4* d = db::D4OPEN(c4, t.dbf);
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
        for (bool forward : {true, false}) {
            SCOPED_TRACE(forward ? "forward" : "backward");
            db::E4SET(c4, 0);
            int rc = 0;
            std::vector<long> seen = walkTag(d, forward, 1000, rc);
            std::set<long> distinct(seen.begin(), seen.end());
            EXPECT_EQ(distinct.size(), seen.size()) << "a record met twice";
            EXPECT_LE(seen.size(), 300u);
            if (c.recordMismatch) {
                EXPECT_EQ(rc, db::e4index);
                EXPECT_NE(std::string(db::E4TEXT(c4)).find("NAME_T"), std::string::npos);
            } else {
                EXPECT_TRUE(rc == db::e4index || (rc == db::r4eof && seen.size() == 300u)) << rc;
            }
        }
        // Seeks and positions end too.
        db::E4SET(c4, 0);
        db::D4SEEK(d, "MILLER");
        db::D4POSITION_SET(d, 0.5);
        db::D4POSITION(d);
        db::D4CLOSE(d);

        auto r = enginetest::run("timeout -s KILL 20 " + testenv::buildPath("tvdb").string() +
                                 " dump " + enginetest::shellQuote(t.dbf) + " --tag NAME_T");
        const size_t lines = size_t(std::count(r.out.begin(), r.out.end(), '\n'));
        EXPECT_LE(lines, 300u);
        if (c.recordMismatch) {
            EXPECT_EQ(r.exitCode, 1) << lines << " lines";
            EXPECT_NE(r.err.find("NAME_T"), std::string::npos) << r.err;
        } else {
            EXPECT_TRUE(r.exitCode == 1 || (r.exitCode == 0 && lines == 300u)) << r.exitCode;
        }
        r = enginetest::run("timeout -s KILL 60 " + testenv::buildPath("tvdb").string() +
                            " check " + enginetest::shellQuote(t.dbf));
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    }
}

namespace {

uint32_t le32At(const std::string& b, size_t at) {
    auto u = [&](size_t i) { return uint32_t(static_cast<unsigned char>(b[at + i])); };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}
void putLe32At(std::string& b, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) {
        b[at + i] = char((v >> (8 * i)) & 0xFF);
    }
}

}  // namespace

// A free list that names a page in use (a tag header, a tree page) or runs in a circle: the
// open refuses the index (70, rebuild it) before any change could write over live pages, tvdb
// check names it, and tvdb reindex rebuilds the same tags. A tag header that is not whole
// (a tree page written over it) is never taken for a definition: reindex refuses it.
TEST(IndexHostile, AFreeListNamingLivePagesIsRefusedAndRebuildsKeepTheirTags) {
    const InStepTable t = makeInStepTable();
    ASSERT_FALSE(::testing::Test::HasFailure());
    const std::string tvdb = testenv::buildPath("tvdb").string();
    // A second tag with a filter and the descending order, so a rebuild from junk would show.
    {
        db::Code4 c4;
        db::Data4* d = db::D4OPEN(c4, t.dbf);
        ASSERT_NE(d, nullptr);
        const db::Tag4Info tags[] = {{"NAME_T", "UPPER(LNAME)+STR(RECNO(),10,0)", nullptr, 0, 0},
                                     {"FIRST_T", "FNAME", ".NOT. DELETED()", 0, 1},
                                     {}};
        ASSERT_EQ(db::I4CREATE(d, nullptr, tags), 0) << db::E4TEXT(c4);
        db::D4CLOSE(d);
    }
    const std::string dbf = enginetest::readFile(t.dbf), index = enginetest::readFile(t.mdx);
    const std::string tagsBefore = enginetest::run(tvdb + " info " + t.dbf).out;
    using db::mdx::kUnit;
    const uint32_t header1 = le32At(index, db::mdx::kTagTableAt + db::mdx::kEntryHeader);
    const uint32_t header2 =
        le32At(index, db::mdx::kTagTableAt + db::mdx::kTagEntryLen + db::mdx::kEntryHeader);
    const uint32_t root1 = le32At(index, header1 * kUnit + db::mdx::kTagRoot);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"head at a tag header",
         [&](std::string& m) { putLe32At(m, db::mdx::kHdrFirstFree, header2); }},
        {"head at a tag's root page",
         [&](std::string& m) { putLe32At(m, db::mdx::kHdrFirstFree, root1); }},
        {"head outside the file",
         [&](std::string& m) { putLe32At(m, db::mdx::kHdrFirstFree, 0x7FFFFFF0); }},
        {"a free page that leads to a tag header",
         [&](std::string& m) {
             // one more page at the end, free, whose link names the second tag header
             m.append(db::mdx::kPage, '\0');
             const uint32_t extra = uint32_t(m.size() / kUnit) - db::mdx::kUnitsPerPage;
             putLe32At(m, db::mdx::kHdrUnits, uint32_t(m.size() / kUnit));
             putLe32At(m, size_t(extra) * kUnit + db::mdx::kPageFreeNext, header2);
             putLe32At(m, db::mdx::kHdrFirstFree, extra);
         }},
        {"a free page that leads to itself",
         [&](std::string& m) {
             m.append(db::mdx::kPage, '\0');
             const uint32_t extra = uint32_t(m.size() / kUnit) - db::mdx::kUnitsPerPage;
             putLe32At(m, db::mdx::kHdrUnits, uint32_t(m.size() / kUnit));
             putLe32At(m, size_t(extra) * kUnit + db::mdx::kPageFreeNext, extra);
             putLe32At(m, db::mdx::kHdrFirstFree, extra);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string m = index;
        c.damage(m);
        enginetest::writeFile(t.dbf, dbf);
        enginetest::writeFile(t.mdx, m);
        {
            db::Code4 c4;
            EXPECT_EQ(db::D4OPEN(c4, t.dbf), nullptr);
            EXPECT_EQ(db::E4SET(c4, 0), db::r4noOpen);
        }
        auto r = enginetest::run(tvdb + " check " + t.dbf);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.out.find("free list"), std::string::npos) << r.out;
        r = enginetest::run(tvdb + " reindex " + t.dbf);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(enginetest::run(tvdb + " info " + t.dbf).out, tagsBefore);
        r = enginetest::run(tvdb + " check " + t.dbf);
        EXPECT_EQ(r.exitCode, 0) << r.out;
    }
    // A tree page written over the second tag header: its definition is gone, and a rebuild
    // says so instead of making a tag of junk.
    std::string m = index;
    m.replace(size_t(header2) * kUnit, db::mdx::kPage,
              index.substr(size_t(root1) * kUnit, db::mdx::kPage));
    enginetest::writeFile(t.dbf, dbf);
    enginetest::writeFile(t.mdx, m);
    auto r = enginetest::run(tvdb + " reindex " + t.dbf);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("not whole"), std::string::npos) << r.err;
}

// A foreign program cuts the .MDX, header state included, while a handle walks a tag: the
// next move (which first looks at the header's state without a lock, through a mapping on a
// local file system) reports the damage instead of faulting, and the table stays readable in
// record order.
TEST(IndexHostile, AnIndexCutUnderAWalkingHandleGivesAnError) {
    for (std::uintmax_t cutTo : {std::uintmax_t(0), std::uintmax_t(40)}) {
        SCOPED_TRACE("cut to " + std::to_string(cutTo) + " bytes");
        const InStepTable t = makeInStepTable();
        ASSERT_FALSE(t.dbf.empty() || t.width == 0);
        db::Code4 c4;
        db::Data4* d = db::D4OPEN(c4, t.dbf);
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
        ASSERT_EQ(db::D4TOP(d), 0);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(db::D4SKIP(d, 1), 0) << db::E4TEXT(c4);
        }
        std::filesystem::resize_file(t.mdx, cutTo);
        EXPECT_LT(db::D4SKIP(d, 1), 0);
        EXPECT_STRNE(db::E4TEXT(c4), "");
        db::E4SET(c4, 0);
        db::D4TAG_SELECT(d, nullptr);
        EXPECT_EQ(db::D4GO(d, 5), 0) << db::E4TEXT(c4);
        EXPECT_STREQ(db::F4STR(db::D4FIELD(d, "FNAME")), "n5        ");
        db::D4CLOSE_ALL(c4);
    }
}

// An index grown one append at a time stays close to the size of a fresh build of the same
// tags, and stays equal to one (tvdb check) through appends in random and in key order,
// deletes, recalls, key changes and packs. Sizes only, at a few thousand records; the
// million-record figures are in bench/ (index_fill_bench).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calllog/call_log_schema.h"
#include "engine/dbengine.h"
#include "tests/engine/contact_fixture.h"
#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using namespace contactfix;

namespace {

std::string mdxOf(const std::string& dbf) {
    return dbf.substr(0, dbf.size() - 3) + "mdx";
}

// tvdb check: every tag equals a fresh build from the table.
void expectEqualToAFreshBuild(const std::string& dbf, const std::string& when) {
    auto r = enginetest::run(testenv::buildPath("tvdb").string() + " check " +
                             enginetest::shellQuote(dbf));
    EXPECT_EQ(r.exitCode, 0) << when << ": " << r.out << r.err;
}

// The size of the closed table's index against the size after a rebuild of its own tags.
double sizeAgainstAFreshBuild(const std::string& dbf, const db::Tag4Info* tags) {
    const auto grown = std::filesystem::file_size(mdxOf(dbf));
    db::Code4 c4;
    c4.exclusive = 1;
    db::Data4* d = db::D4OPEN(c4, dbf);
    EXPECT_NE(d, nullptr) << db::E4TEXT(c4);
    if (!d) {
        return 0;
    }
    EXPECT_EQ(db::I4CREATE(d, nullptr, tags), 0) << db::E4TEXT(c4);
    db::D4CLOSE(d);
    return double(grown) / double(std::filesystem::file_size(mdxOf(dbf)));
}

// Values drawn from short lists, as real contact files repeat companies, cities and names:
// most keys of a tag then share their text and differ only in the record number.
std::string pick(Rng& rng, const char* const* list, unsigned n) {
    return list[rng.below(n)];
}
const char* const kLast[] = {"Meyer",    "Smith", "Garcia", "Nguyen", "Okafor", "Rossi",
                             "Kowalski", "Berg",  "Dubois", "Tanaka", "Silva",  "Moreau"};
const char* const kFirst[] = {"Anna", "Ben", "Chloe", "David", "Eva", "Felix", "Grace", "Hugo"};
const char* const kCompany[] = {"Acme Ltd", "Globex", "Initech", "Umbrella", "Wayne",
                                "Stark",    "Hooli",  "Contoso", "Fabrikam", "Northwind"};
const char* const kCity[] = {"Boston", "Denver", "Austin", "Seattle", "Chicago", "Miami"};

int appendListedContact(db::Data4* d, Rng& rng) {
    db::D4APPEND_START(d, 0);
    db::D4BLANK(d);
    db::F4ASSIGN(db::D4FIELD(d, "LNAME"), (pick(rng, kLast, 12) + rng.word(0, 2)).c_str());
    db::F4ASSIGN(db::D4FIELD(d, "FNAME"), pick(rng, kFirst, 8).c_str());
    db::F4ASSIGN(db::D4FIELD(d, "COMPANY"), pick(rng, kCompany, 10).c_str());
    db::F4ASSIGN(db::D4FIELD(d, "CITY"), pick(rng, kCity, 6).c_str());
    db::F4ASSIGN(db::D4FIELD(d, "STATE"), rng.word(2, 2).c_str());
    db::F4ASSIGN(db::D4FIELD(d, "DEPART"), rng.below(3) == 0 ? "Sales" : "");
    db::F4ASSIGN(db::D4FIELD(d, "LOCAL"), rng.word(1, 6).c_str());
    db::F4ASSIGN(db::D4FIELD(d, "ISMEMO"), "F");
    return db::D4APPEND(d);
}

// Call n of a log in date order: a few a day, to contacts of a short list, some dialled by
// hand.
int appendCallInOrder(db::Data4* d, Rng& rng, long n) {
    const auto u = static_cast<unsigned long>(n);
    char date[16], time[16];
    std::snprintf(date, sizeof date, "199%lu%02lu%02lu", u / 3000 % 10, 1 + u / 250 % 12,
                  1 + u / 10 % 25);
    std::snprintf(time, sizeof time, "%02lu:%02lu:%02u", 8 + u % 10, u * 7 % 60, rng.below(60));
    db::D4APPEND_START(d, 0);
    db::D4BLANK(d);
    db::F4ASSIGN(db::D4FIELD_J(d, tv::kCallDate), date);
    db::F4ASSIGN(db::D4FIELD_J(d, tv::kCallTime), time);
    if (rng.below(10) == 0) {
        db::F4ASSIGN(db::D4FIELD_J(d, tv::kCallLname), "Manual Dial");
    } else {
        db::F4ASSIGN(db::D4FIELD_J(d, tv::kCallLname), pick(rng, kLast, 12).c_str());
        db::F4ASSIGN(db::D4FIELD_J(d, tv::kCallFname), pick(rng, kFirst, 8).c_str());
        db::F4ASSIGN(db::D4FIELD_J(d, tv::kCallCompany), pick(rng, kCompany, 10).c_str());
    }
    db::F4ASSIGN(db::D4FIELD_J(d, tv::kCallPhone), std::to_string(5550000 + n).c_str());
    return db::D4APPEND(d);
}

// Tags whose keys arrive in key order: the newest-first date tag of the log, the same key
// ascending, and a key that ends in the record number.
const db::Tag4Info* orderedTags() {
    static const db::Tag4Info tags[] = {
        {"DATE_T", "UPPER(CALL_DATE+CALL_TIME)", ".NOT. DELETED()", 0, 1},
        {"OLDEST_T", "CALL_DATE+CALL_TIME", ".NOT. DELETED()", 0, 0},
        {"DAYREC_T", "CALL_DATE+STR(RECNO(),10,0)", nullptr, 0, 0},
        {nullptr, nullptr, nullptr, 0, 0}};
    return tags;
}

struct FillCase {
    const char* what;
    const db::Field4Info* fields;
    const db::Tag4Info* tags;
    std::function<int(db::Data4*, Rng&, long)> append;
    long records;
    double bound;  // appended size / fresh size
};

TEST(IndexFill, SingleAppendsStayCloseToAFreshBuild) {
    const FillCase cases[] = {
        {"contacts, random name order", tv::ContactFields(), tv::ContactTags(),
         [](db::Data4* d, Rng& rng, long) { return appendListedContact(d, rng); }, 12000, 1.3},
        {"contacts, random words", tv::ContactFields(), tv::ContactTags(),
         [](db::Data4* d, Rng& rng, long) {
             return appendContact(d, rng, rng.word(3, 12), rng.word(2, 8));
         },
         12000, 1.3},
        {"call log in date order", tv::LogFields(), tv::LogTags(), appendCallInOrder, 12000, 1.3},
        {"keys in order", tv::LogFields(), orderedTags(), appendCallInOrder, 12000, 1.1},
    };
    int n = 0;
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dbf =
            enginetest::tempPath("fill" + std::to_string(n++) + ".dbf").string();
        db::Code4 c4;
        db::Data4* d = db::D4CREATE(c4, dbf, c.fields, c.tags);
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        Rng rng(77);
        for (long i = 0; i < c.records; ++i) {
            ASSERT_EQ(c.append(d, rng, i), 0) << db::E4TEXT(c4);
        }
        ASSERT_EQ(db::D4CLOSE(d), 0);
        expectEqualToAFreshBuild(dbf, "after appends");
        const double ratio = sizeAgainstAFreshBuild(dbf, c.tags);
        EXPECT_LE(ratio, c.bound);
        EXPECT_GE(ratio, 1.0);
    }
}

TEST(IndexFill, DeletesChangesAndPacksKeepTheIndexRightAndCompact) {
    const std::string dbf = enginetest::tempPath("churn.dbf").string();
    db::Code4 c4;
    db::Data4* d = db::D4CREATE(c4, dbf, tv::ContactFields(), tv::ContactTags());
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    Rng rng(5);
    const long records = 8000;
    for (long i = 0; i < records; ++i) {
        ASSERT_EQ(appendListedContact(d, rng), 0) << db::E4TEXT(c4);
    }
    // Deletes thin out six tags and grow DELETED_T; changes move keys; recalls move back.
    struct Step {
        const char* what;
        unsigned percent;
        std::function<void(db::Data4*)> change;
    };
    const Step steps[] = {
        {"deletes", 40, [](db::Data4* r) { db::D4DELETE(r); }},
        {"key changes", 15,
         [&rng](db::Data4* r) {
             db::F4ASSIGN(db::D4FIELD(r, "COMPANY"), pick(rng, kCompany, 10).c_str());
             db::F4ASSIGN(db::D4FIELD(r, "LNAME"), rng.word(3, 12).c_str());
         }},
        {"recalls", 10, [](db::Data4* r) { db::D4RECALL(r); }},
    };
    for (const Step& s : steps) {
        for (long r = 1; r <= records; ++r) {
            if (rng.below(100) < s.percent) {
                ASSERT_EQ(db::D4GO(d, r), 0);
                s.change(d);
                ASSERT_EQ(db::D4FLUSH(d), 0) << s.what << ": " << db::E4TEXT(c4);
            }
        }
        ASSERT_EQ(db::D4CLOSE(d), 0);
        expectEqualToAFreshBuild(dbf, std::string("after ") + s.what);
        d = db::D4OPEN(c4, dbf);
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    }
    // Pages the deletes emptied leave the file: the thinned index is no larger than the bound.
    ASSERT_EQ(db::D4CLOSE(d), 0);
    EXPECT_LE(sizeAgainstAFreshBuild(dbf, tv::ContactTags()), 1.3);

    // Appends and deletes mixed, then a pack.
    d = db::D4OPEN(c4, dbf);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    for (long i = 0; i < records; ++i) {
        ASSERT_EQ(appendListedContact(d, rng), 0) << db::E4TEXT(c4);
        if (i % 3 == 0) {
            ASSERT_EQ(db::D4GO(d, 1 + long(rng.below(unsigned(records + i)))), 0);
            db::D4DELETE(d);
            ASSERT_EQ(db::D4FLUSH(d), 0) << db::E4TEXT(c4);
        }
    }
    ASSERT_EQ(db::D4CLOSE(d), 0);
    expectEqualToAFreshBuild(dbf, "after appends and deletes");
    EXPECT_LE(sizeAgainstAFreshBuild(dbf, tv::ContactTags()), 1.3);

    c4.exclusive = 1;
    d = db::D4OPEN(c4, dbf);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    ASSERT_EQ(db::D4PACK(d), 0) << db::E4TEXT(c4);
    ASSERT_EQ(db::D4CLOSE(d), 0);
    expectEqualToAFreshBuild(dbf, "after a pack");
    EXPECT_LE(sizeAgainstAFreshBuild(dbf, tv::ContactTags()), 1.3);
}

}  // namespace

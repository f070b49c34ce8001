// The order cursor on a real contact file: walks in a tag's order both ways, from a record
// and from a seek, over the live or the deleted records, reading fields; the handle's own
// tag and record are as they were between and after its steps, whatever moved it meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/contact_schema.h"
#include "core/contact_store.h"
#include "core/order_cursor.h"
#include "tests/core/contact_fixture.h"
#include "tests/support/test_env.h"

using namespace testenv;
namespace fs = std::filesystem;
using tv::OrderCursor;

namespace {

// Names in record order; record 4 (Dahl) and 6 (Fox) are marked deleted below.
const std::vector<Fields> kSix = {
    {{"LNAME", "Evans"}, {"CITY", "Aarau"}},
    {{"LNAME", "Baker"}, {"CITY", "Zug"}, {"MEMO", "ring twice"}, {"ISMEMO", "T"}},
    {{"LNAME", "Carter"}, {"CITY", "Bern"}},
    {{"LNAME", "Dahl"}, {"CITY", "Chur"}},
    {{"LNAME", "Archer"}, {"CITY", "Basel"}},
    {{"LNAME", "Fox"}, {"CITY", "Genf"}},
};

}  // namespace

class OrderCursorTest : public ::testing::Test {
  protected:
    fs::path dbf = caseDir() / "TELVORA.DBF";
    tv::ContactStore store;
    db::Tag4* nameTag = nullptr;

    void SetUp() override {
        MakeContactFile(dbf, kSix);
        db::D4INIT(store.code());
        ASSERT_EQ(store.open(dbf.string()), 0);
        ASSERT_EQ(store.DeleteContact(4), 0);
        ASSERT_EQ(store.DeleteContact(6), 0);
        nameTag = db::D4TAG(store.data(), "NAME_T");
        db::D4TAG_SELECT(store.data(), nameTag);
    }

    // Every record of a walk forwards (`back`: from the last, backwards).
    static std::vector<long> walk(OrderCursor& c, bool back = false) {
        std::vector<long> seen;
        for (int rc = back ? c.last() : c.first(); rc == 0; rc = back ? c.previous() : c.next())
            seen.push_back(c.recno());
        return seen;
    }
};

TEST_F(OrderCursorTest, WalksTheLiveRecordsOfATagBothWays) {
    struct Case {
        const char* tag;
        OrderCursor::Records which;
        std::vector<long> order;
    };
    const Case cases[] = {
        {"", OrderCursor::Records::Live, {5, 2, 3, 1}},  // the selected tag: NAME_T
        {"CITY_T", OrderCursor::Records::Live, {1, 5, 3, 2}},
        {tv::kDeletedTag, OrderCursor::Records::Deleted, {4, 6}},
        {"NO_SUCH", OrderCursor::Records::Live, {1, 2, 3, 5}},  // record-number order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        OrderCursor cursor(store, c.tag, c.which);
        EXPECT_EQ(walk(cursor), c.order);
        EXPECT_FALSE(cursor.onRecord());
        EXPECT_EQ(cursor.next(), 0);  // off the end, next starts again from the first
        EXPECT_EQ(cursor.recno(), c.order.front());
        std::vector<long> back(c.order.rbegin(), c.order.rend());
        EXPECT_EQ(walk(cursor, true), back);
        EXPECT_EQ(cursor.previous(), 0);  // off the start, previous starts from the last
        EXPECT_EQ(cursor.recno(), c.order.back());
    }
}

TEST_F(OrderCursorTest, StartsFromARecordOrFromASeek) {
    OrderCursor cursor(store);
    EXPECT_EQ(cursor.fromRecord(3), 0);  // Carter
    EXPECT_EQ(cursor.recno(), 3);
    EXPECT_EQ(cursor.next(), 0);
    EXPECT_EQ(cursor.recno(), 1);        // Evans
    EXPECT_EQ(cursor.fromRecord(4), 0);  // Dahl is deleted: the next live name, Evans
    EXPECT_EQ(cursor.recno(), 1);
    EXPECT_EQ(cursor.fromRecord(99), db::r4eof);
    EXPECT_FALSE(cursor.onRecord());

    EXPECT_EQ(cursor.seek("BAK"), 0);
    EXPECT_EQ(cursor.recno(), 2);
    EXPECT_EQ(cursor.seek("BZ"), db::r4after);  // stands on the next name, Carter
    EXPECT_EQ(cursor.recno(), 3);
    EXPECT_EQ(cursor.seek("DAHL"), db::r4after);  // deleted: on to Evans
    EXPECT_EQ(cursor.recno(), 1);
    EXPECT_EQ(cursor.seek("ZZ"), db::r4eof);
    EXPECT_FALSE(cursor.onRecord());
}

TEST_F(OrderCursorTest, ReadsTheCurrentRecordAndItsRawFields) {
    OrderCursor cursor(store, "CITY_T");
    ASSERT_EQ(cursor.first(), 0);
    ASSERT_EQ(cursor.next(), 0);
    ASSERT_EQ(cursor.next(), 0);
    ASSERT_EQ(cursor.next(), 0);  // Zug: Baker, with a note
    tv::ContactRecord r;
    ASSERT_EQ(cursor.read(r), 0);
    EXPECT_STREQ(r.LNAME, "Baker");
    EXPECT_STREQ(r.CITY, "Zug");
    EXPECT_EQ(cursor.fieldText("CITY"), "Zug" + std::string(28, ' '));  // as the file holds it
    EXPECT_EQ(cursor.fieldText("MEMO"), "ring twice");
    EXPECT_EQ(cursor.fieldText("NOFIELD"), "");
    EXPECT_EQ(cursor.next(), db::r4eof);
    EXPECT_EQ(cursor.read(r), db::r4eof);
    EXPECT_EQ(cursor.fieldText("CITY"), "");
}

TEST_F(OrderCursorTest, TheHandleKeepsItsTagAndRecordWhateverMovesItBetweenSteps) {
    db::Data4* d = store.data();
    ASSERT_EQ(db::D4GO(d, 3), 0);
    std::vector<long> seen;
    {
        OrderCursor cursor(store, "CITY_T");
        for (int rc = cursor.first(); rc == 0; rc = cursor.next()) {
            seen.push_back(cursor.recno());
            // Between two steps the handle is the list's: its tag is NAME_T as before, and
            // it reads elsewhere in its own order.
            EXPECT_EQ(db::D4TAG_SELECTED(d), nameTag);
            ASSERT_EQ(db::D4TOP(d), 0);
            ASSERT_EQ(db::D4SKIP(d, 1), 0);
        }
    }
    EXPECT_EQ(seen, (std::vector<long>{1, 5, 3, 2}));
    EXPECT_EQ(db::D4TAG_SELECTED(d), nameTag);
    EXPECT_EQ(db::D4RECNO(d), 3);  // back where the cursor found it
    ASSERT_EQ(db::D4GO(d, 5), 0);
    {
        OrderCursor cursor(store, "CITY_T");
        ASSERT_EQ(cursor.last(), 0);
        EXPECT_EQ(cursor.recno(), 2);
    }
    EXPECT_EQ(db::D4RECNO(d), 5);
}

TEST_F(OrderCursorTest, SeesOtherUsersChangesAsItReadsAcrossThem) {
    OrderCursor cursor(store);
    ASSERT_EQ(cursor.first(), 0);  // Archer
    // Another user deletes Baker and adds Cole while the walk is on its way.
    {
        tv::ContactStore other;
        db::D4INIT(other.code());
        ASSERT_EQ(other.open(dbf.string()), 0);
        ASSERT_EQ(other.DeleteContact(2), 0);
        tv::ContactRecord r;
        tv::SetMember(r.LNAME, "Cole");
        long recno = 0;
        ASSERT_EQ(other.AppendContact(r, recno), 0);
        EXPECT_EQ(recno, 7);
    }
    std::vector<long> rest;
    while (cursor.next() == 0)
        rest.push_back(cursor.recno());
    EXPECT_EQ(rest, (std::vector<long>{3, 7, 1}));
}

// Relations: the call log viewer's date query with its sort, over the selected tag's records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dbengine.h"
#include "tests/engine/contact_fixture.h"
#include "tests/engine/test_util.h"

namespace {

class CallLogQuery : public testing::Test {
  protected:
    void SetUp() override {
        static const db::Tag4Info t[] = {
            {"DATE_T", "UPPER(CALL_DATE+CALL_TIME)", ".NOT. DELETED()", 0, 1},
            {nullptr, nullptr, nullptr, 0, 0}};
        c4.safety = 0;  // the log is replaced, as the viewer's Flush does
        d = db::D4CREATE(c4, enginetest::tempPath("tvlog.dbf").string(),
                         contactfix::callLogFields(), t);
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        struct Call {
            const char *date, *time, *name;
        } const calls[] = {
            {"19951231", "09:05:03", "SMITH"}, {"19951130", "10:00:00", "JONES"},
            {"19951201", "08:00:00", "ADAMS"}, {"19951215", "12:30:00", "SMITH"},
            {"19951215", "07:00:00", "BROWN"}, {"19960101", "00:00:01", "SMITH"},
            {"19951220", "11:11:11", "SMITH"},
        };
        for (const Call& c : calls) {
            ASSERT_EQ(contactfix::appendCall(d, c.date, c.time, c.name), 0);
        }
        ASSERT_EQ(db::D4GO(d, 7), 0);  // a removed entry: every tag leaves it out
        db::D4DELETE(d);
        ASSERT_EQ(db::D4FLUSH(d), 0);
    }
    void TearDown() override { db::D4CLOSE_ALL(c4); }

    std::vector<long> run(const std::string& query, const char* sort, bool selectTag) {
        db::Relate4* r = db::RELATE4INIT(d);
        EXPECT_NE(r, nullptr);
        EXPECT_EQ(db::RELATE4QUERY_SET(r, query.c_str()), 0) << db::E4TEXT(c4);
        if (sort) {
            EXPECT_EQ(db::RELATE4SORT_SET(r, sort), 0) << db::E4TEXT(c4);
        }
        db::D4TAG_SELECT(d, selectTag ? db::D4TAG(d, "DATE_T") : nullptr);
        std::vector<long> out;
        for (int rc = db::RELATE4TOP(r); rc != db::r4eof; rc = db::RELATE4SKIP(r, 1)) {
            EXPECT_EQ(rc, 0) << db::E4TEXT(c4);
            if (rc != 0 || out.size() > 100) {
                break;
            }
            out.push_back(db::D4RECNO(d));
        }
        EXPECT_EQ(db::RELATE4UNLOCK(r), 0);
        EXPECT_EQ(db::RELATE4FREE(r, 0), 0);
        return out;
    }

    db::Code4 c4;
    db::Data4* d = nullptr;
};

TEST_F(CallLogQuery, DateRangeAndNameSortedByDateAndTime) {
    const std::string q =
        "CALL_DATE<=\"19951231\" .AND. CALL_DATE>=\"19951201\" .AND. CALL_LNAME >= \"\"";
    // sorted by CALL_DATE + CALL_TIME; record 7 is deleted and DATE_T leaves it out
    EXPECT_EQ(run(q, "CALL_DATE + CALL_TIME", true), (std::vector<long>{3, 5, 4, 1}));
    // without a tag every record takes part, in record order when unsorted
    EXPECT_EQ(run(q, nullptr, false), (std::vector<long>{1, 3, 4, 5, 7}));
    // without a sort the selected tag's order holds (DATE_T is descending)
    EXPECT_EQ(run(q, nullptr, true), (std::vector<long>{1, 4, 5, 3}));
    EXPECT_EQ(run(q + " .AND. CALL_LNAME >= \"S\"", "CALL_DATE + CALL_TIME", true),
              (std::vector<long>{4, 1}));
    EXPECT_TRUE(run("CALL_DATE > \"2000\"", nullptr, true).empty());
}

TEST_F(CallLogQuery, SkippingBackAndBadExpressions) {
    db::Relate4* r = db::RELATE4INIT(d);
    ASSERT_EQ(db::RELATE4QUERY_SET(r, "CALL_LNAME = \"SMITH\""), 0);
    ASSERT_EQ(db::RELATE4SORT_SET(r, "CALL_TIME"), 0);
    ASSERT_EQ(db::RELATE4TOP(r), 0);
    EXPECT_EQ(db::D4RECNO(d), 6);  // 00:00:01
    ASSERT_EQ(db::RELATE4SKIP(r, 2), 0);
    EXPECT_EQ(db::D4RECNO(d), 7);  // 11:11:11 (no tag selected: the deleted one counts)
    ASSERT_EQ(db::RELATE4SKIP(r, -1), 0);
    EXPECT_EQ(db::D4RECNO(d), 1);
    EXPECT_EQ(db::RELATE4SKIP(r, 5), db::r4eof);
    EXPECT_EQ(db::RELATE4QUERY_SET(r, "CALL_DATE <= "), db::e4expr);
    EXPECT_NE(std::string(db::E4TEXT(c4)).find("value expected"), std::string::npos);
    EXPECT_EQ(db::RELATE4QUERY_SET(r, "CALL_DATE"), db::e4expr);  // not logical
    EXPECT_EQ(db::RELATE4SORT_SET(r, "NOFIELD"), db::e4expr);
    EXPECT_EQ(db::RELATE4FREE(r, 1), 0);  // closes the table too
    d = nullptr;
}

}  // namespace

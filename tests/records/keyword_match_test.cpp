// The extended search's record test on a real contact file, and the keyword history.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "engine/dbengine.h"
#include "platform/profile.h"
#include "records/keyword_history.h"
#include "records/keyword_match.h"
#include "tests/records/records_fixture.h"

namespace {

using testenv::Fields;

class KeywordMatchTest : public testenv::RecordsTest {
  protected:
    db::Data4* data() { return app.contactFile.data(); }
    // The text object is built before D4GO moves the file, so matches() has to work on the record
    // that is current when it is called, not the one current at construction.
    bool matchesRecord(long recno, const char* keyword, bool ignoreCase) {
        records::RecordText text(data());
        records::KeywordMatcher m(QByteArray(keyword), ignoreCase);
        EXPECT_EQ(db::D4GO(data(), recno), 0);
        return text.matches(m);
    }
};

// Record 1 carries the note and record 2 the state and memo flag, so each expected hit or miss
// depends on one stored field or on two neighbours.
TEST_F(KeywordMatchTest, StoredTextAcrossFieldsCaseAndMemoPointer) {
    testenv::MakeContacts(
        file("T.DBF"),
        {
            {{"LNAME", "Smith"}, {"FNAME", "John"}, {"COMPANY", "Acme"}, {"MEMO", "likes golf"}},
            {{"LNAME", "Jones"}, {"CITY", "Paris"}, {"STATE", "TX"}, {"ISMEMO", "F"}},
        });
    ASSERT_TRUE(open(file("T.DBF")));
    struct Case {
        long recno;
        const char* keyword;
        bool ignoreCase;
        bool found;
    };
    const Case cases[] = {
        {1, "Smith", false, true},
        {1, "smith", false, false},
        {1, "smith", true, true},
        {1, "ACME", true, true},
        {1, "golf", true, false},  // notes are not record text
        {2, "Paris", false, true},
        {2, "TX", false, true},
        {2, "Smith", true, false},
        // the keyword may span two fields: LNAME is 31 wide, COMPANY follows it
        {1, "Smith                          Acme", false, true},
        // ISMEMO sits before ADDRES2: "F" then ADDRES2's blanks
        {2, "F    ", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesRecord(c.recno, c.keyword, c.ignoreCase), c.found)
            << c.recno << " " << c.keyword;

    // The memo field's stored bytes (its block number) are never searched.
    ASSERT_EQ(db::D4GO(data(), 1), 0);
    // The cases above end on record 2, so the file has to go back to record 1, which has a note,
    // before the field's bytes are read. F4PTR is paired with F4LEN because the bytes are taken by
    // width. The ASSERT keeps the test from searching for an empty keyword.
    db::Field4* memo = db::D4FIELD(data(), "MEMO");
    const QByteArray pointer(db::F4PTR(memo), db::F4LEN(memo));
    ASSERT_NE(pointer.trimmed(), QByteArray());
    EXPECT_FALSE(matchesRecord(1, pointer.trimmed().constData(), false)) << pointer.constData();
    EXPECT_TRUE(matchesRecord(2, "          ", false));  // blanks match nearly everything
}

TEST(KeywordMatcher, FoldsAsciiOnlyAndNeedsTheWholeKeyword) {
    records::KeywordMatcher m(QByteArray("\xC9t\xC9"), true);  // É stays É
    // Folding lets the keyword's t match T, while both C9 bytes have to be equal as they stand.
    EXPECT_TRUE(m.matches("x\xC9T\xC9y", 5));
    // E9 is the small form of C9 in Latin-1, so folding beyond ASCII would wrongly match here.
    EXPECT_FALSE(m.matches("x\xE9t\xE9y", 5));
    records::KeywordMatcher n(QByteArray("abc"), false);
    // Only two bytes are given for a three-byte keyword, so a partial match at the end of the text
    // must not count.
    EXPECT_FALSE(n.matches("ab", 2));
    EXPECT_TRUE(n.matches("zzabc", 5));
    EXPECT_FALSE(n.matches("zzABC", 5));
}

class KeywordHistoryTest : public testenv::RecordsTest {
  protected:
    void SetUp() override {
        for (int i = 0; i < 25; ++i)
            ASSERT_TRUE(profile::DeletePrivateProfileKey(QStringLiteral("Ext_Search"),
                                                         QStringLiteral("String%1").arg(i),
                                                         QStringLiteral("TVPX.INI")));
    }
};

TEST_F(KeywordHistoryTest, NewestFirstNoBlanksNoPrefixesAtMostTwenty) {
    records::KeywordHistory h;
    h.load();
    EXPECT_TRUE(h.items().isEmpty());
    EXPECT_TRUE(h.remember(QStringLiteral("smith")));
    EXPECT_FALSE(h.remember(QStringLiteral("   ")));
    // The prefix test ignores case, since SMI is refused because of smith.
    EXPECT_FALSE(h.remember(QStringLiteral("SMI")));  // "smith" begins with it
    EXPECT_TRUE(h.remember(QStringLiteral("jones")));
    EXPECT_EQ(h.items(), QStringList({"jones", "smith"}));
    ASSERT_TRUE(h.save());

    records::KeywordHistory again;
    again.load();
    EXPECT_EQ(again.items(), QStringList({"jones", "smith"}));
    // The closing x keeps one keyword from being the beginning of another: k2 would begin k29, but
    // k2x does not begin k29x.
    for (int i = 0; i < 30; ++i)
        again.remember(QStringLiteral("k%1x").arg(i));
    // With jones and smith, 32 keywords were offered, so the oldest must have dropped out.
    EXPECT_EQ(again.items().size(), records::kKeywordHistoryMax);
    EXPECT_EQ(again.items().front(), "k29x");
    ASSERT_TRUE(again.save());
    records::KeywordHistory third;
    third.load();
    EXPECT_EQ(third.items(), again.items());
}

}  // namespace

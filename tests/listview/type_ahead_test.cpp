// Type-ahead in the list: the typed text is sought in the speed-search tag while the list
// keeps showing the display order; a miss beeps and drops the character; the burst timer
// files the text in the history.
#include "tests/listview/list_fixture.h"

namespace listtest {
namespace {

class TypeAheadTest : public ListFixture {
  protected:
    void SetUp() override {
        people_ = MakePeople(
            260, {{40, "Smith"}, {90, "Smits"}, {150, "Small"}, {210, "Simmons"}, {250, "Smidt"}});
        companyOrder_ = CompanyOrder(people_);
        open(people_, "COMPANY_T", 20);
    }
    // The page the list shows for `recno` in company order: from it, or the last page.
    std::vector<long> pageOf(long recno) const {
        const size_t i = indexOf(companyOrder_, recno);
        const size_t n = companyOrder_.size();
        return slice(companyOrder_, i + 20 > n ? n - 20 : i, 20);
    }
    void expectShowing(long recno) {
        EXPECT_EQ(shown(), pageOf(recno));
        ASSERT_GE(list_->selectedRow(), 0);
        EXPECT_EQ(list_->RecordOfRow(list_->selectedRow()), recno);
        EXPECT_EQ(list_->CurrentRecNo, recno);
    }
    std::vector<Person> people_;
    std::vector<long> companyOrder_;
};

TEST_F(TypeAheadTest, TypingSeeksInTheSpeedTagAndShowsTheDisplayOrder) {
    key(Qt::Key_S);
    expectShowing(210);  // SIMMONS
    key(Qt::Key_M);
    expectShowing(150);  // SMALL
    key(Qt::Key_I);
    expectShowing(250);  // SMIDT
    EXPECT_EQ(search_->SearchKey, QStringLiteral("SMI"));
    EXPECT_EQ(search_->boxText(), QStringLiteral("SMI"));
    EXPECT_EQ(ui_.beeps, 0);
    EXPECT_TRUE(search_->timerActive());
    EXPECT_EQ(app_->contactFile.sortTagHandle, db::D4TAG_SELECTED(app_->contactFile.data));

    // No key begins with SMIQ: one beep, the character is dropped, the list stays.
    const std::vector<long> before = shown();
    key(Qt::Key_Q);
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_EQ(search_->SearchKey, QStringLiteral("SMI"));
    EXPECT_EQ(search_->SearchText, QStringLiteral("SMI"));
    EXPECT_EQ(shown(), before);
    key(Qt::Key_T);
    expectShowing(40);  // SMITH

    // The burst ends when the timer fires: the text is filed, the next key starts afresh.
    search_->timerFired();
    ASSERT_FALSE(search_->history().isEmpty());
    EXPECT_EQ(search_->history().front(), QStringLiteral("SMIT"));
    EXPECT_TRUE(search_->boxText().isEmpty());
    EXPECT_TRUE(search_->SearchKey.isEmpty());
    EXPECT_FALSE(search_->timerActive());
    key(Qt::Key_S);
    expectShowing(210);
    EXPECT_EQ(search_->SearchKey, QStringLiteral("S"));
}

TEST_F(TypeAheadTest, BackspaceEndsTheSearchWithoutFilingIt) {
    key(Qt::Key_S);
    key(Qt::Key_M);
    key(Qt::Key_Backspace);
    EXPECT_TRUE(search_->SearchKey.isEmpty());
    EXPECT_TRUE(search_->boxText().isEmpty());
    EXPECT_FALSE(search_->timerActive());
    EXPECT_TRUE(search_->history().isEmpty());
    key(Qt::Key_M);  // a fresh search: M, not SMM
    EXPECT_EQ(search_->SearchKey, QStringLiteral("M"));
    EXPECT_EQ(ui_.beeps, 0);
}

TEST_F(TypeAheadTest, AMissOnTheFirstCharacterLeavesTheListWhereItWas) {
    const std::vector<long> before = shown();
    key(Qt::Key_X);  // no last name begins with X
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_TRUE(search_->SearchKey.isEmpty());
    EXPECT_EQ(shown(), before);
}

}  // namespace
}  // namespace listtest

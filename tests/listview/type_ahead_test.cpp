// Type-ahead in the list: the typed text is sought in the speed-search tag while the list
// keeps showing the display order; a miss beeps and drops the character; the burst timer
// files the text in the history.
#include <QApplication>
#include <QKeyEvent>

#include "core/contact_record.h"
#include "core/record_store.h"
#include "listview/row_text.h"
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
    EXPECT_EQ(app_->contactFile.sortTagHandle, db::D4TAG_SELECTED(app_->contactFile.data()));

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

// Names are Windows-1252 bytes in the file; the list shows them as text, a write stores the
// same bytes again, and typing the name in the list finds it. The index upper-cases ASCII
// letters only, so a typed u-umlaut has to reach the seek as the file's own 0xFC.
class UmlautNameTest : public ListFixture {
  protected:
    void SetUp() override {
        people_ =
            MakePeople(60, {{12, "M\xFCller"}, {13, "Muller"}, {14, "Mueller"}, {20, "\xC4rger"}});
        open(people_, "NAME_T", 20);
    }
    long selectedRecord() const { return list_->RecordOfRow(list_->selectedRow()); }
    bool rowShows(long recno, const QString& text) const {
        for (const listview::ListRow& row : list_->rows())
            if (row.recno == recno)
                return row.text.contains(text);
        return false;
    }
    std::vector<Person> people_;
};

TEST_F(UmlautNameTest, AnUmlautSurvivesTheListAWriteAndTheSpeedSearch) {
    const QString mueller = QString::fromUtf8("M\u00FCller");
    key(Qt::Key_M);
    // Typed as a keyboard with that key sends it: the key code and the character.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Udiaeresis, Qt::NoModifier, QString(QChar(0xFC)));
    QApplication::sendEvent(widget_.get(), &press);
    EXPECT_EQ(ui_.beeps, 0);
    EXPECT_EQ(selectedRecord(), 12);
    EXPECT_EQ(search_->SearchKey, QString::fromUtf8("M\u00FC"));
    EXPECT_TRUE(rowShows(12, mueller));

    // Read into the record, written back unchanged: the stored bytes stay the same.
    ASSERT_EQ(tv::ReadContact(12), 0);
    EXPECT_STREQ(app_->contactRecord.LNAME, "M\xFCller");
    tv::SetMember(app_->contactRecord.FNAME, "J\xFCrgen");
    ASSERT_EQ(tv::WriteContact(12), 0);
    tv::ContactRecord again;
    ASSERT_EQ(tv::ReadContact(app_->contactFile.data(), 12, again), 0);
    EXPECT_STREQ(again.LNAME, "M\xFCller");
    EXPECT_STREQ(again.FNAME, "J\xFCrgen");
    list_->ShowFromRecord(12);
    EXPECT_TRUE(rowShows(12, mueller + QString::fromUtf8(", J\u00FCrgen")));

    // A capital umlaut at the start of a name is found with the small one typed; the text
    // keeps the letter as the key holds it.
    search_->timerFired();
    EXPECT_TRUE(input_->TypeAhead(QChar(0xE4)));
    EXPECT_EQ(selectedRecord(), 20);
    EXPECT_EQ(search_->SearchKey, QString(QChar(0xC4)));
    EXPECT_TRUE(input_->TypeAhead(QLatin1Char('r')));
    EXPECT_EQ(selectedRecord(), 20);
    EXPECT_FALSE(input_->TypeAhead(QChar(0xF6)));  // no key goes on with o-umlaut either way
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_EQ(search_->SearchKey, QString(QChar(0xC4)) + QLatin1Char('R'));

    // The same search from the top bar's path: the box hands its last character over.
    search_->timerFired();
    list_->FillFromTop();
    for (QChar c : QString::fromUtf8("M\u00FCL"))
        EXPECT_TRUE(input_->TypeAhead(c)) << int(c.unicode());
    EXPECT_EQ(selectedRecord(), 12);
}

}  // namespace
}  // namespace listtest

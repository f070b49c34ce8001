// Row texts built from real records: the memo mark, the name column, columns cut to their
// width in the list's font, and the record number as the last field.
#include <QFontMetrics>

#include "tests/listview/list_fixture.h"

namespace listtest {
namespace {

using listview::ColumnConfig;
using listview::RecordNumberOfRowText;
using listview::RowBuilder;

class RowTextTest : public ListFixture {
  protected:
    void SetUp() override {
        std::vector<Person> people(5);
        people[0] = {"Smith", "John", "Acme", true, "555-1"};
        people[1] = {"Smith", "", "Acme", false, "555-2"};
        people[2] = {"", "John", "", false, ""};
        people[3] = {"Wolfeschlegelsteinhausenbergr", "Hubert", "Wide Company Name Ltd", false,
                     "555-4"};
        people[4] = {"Lee", "Ann", "Co", false, "555-5"};
        open(people, "NAME_T", 20);
    }
    QString rowOf(long recno, const ColumnConfig& columns) {
        db::D4GO(app_->contactFile.data(), recno);
        RowBuilder b(widget_->font());
        return b.build(app_->contactFile.data(), columns, recno);
    }
};

TEST_F(RowTextTest, MemoMarkNameColumnAndTheRecordNumberLast) {
    const ColumnConfig defaults;
    struct Case {
        long recno;
        QString first;  // memo mark + column 1
    } cases[] = {
        {1, QStringLiteral("\u00BBSmith, John")},
        {2, QStringLiteral("  Smith")},
        {3, QStringLiteral("  John")},
        {5, QStringLiteral("  Lee, Ann")},
    };
    for (const Case& c : cases) {
        const QString row = rowOf(c.recno, defaults);
        const QStringList fields = row.split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 9) << row.toStdString();
        EXPECT_EQ(fields[0], c.first);
        EXPECT_EQ(fields[7], QString());  // the extra tab after column 7
        EXPECT_EQ(fields[8], QString::number(c.recno));
        EXPECT_EQ(RecordNumberOfRowText(row), c.recno);
    }
    // Columns 3 (Company) and 6 (Business Ph.) of record 1; blank columns keep their tabs.
    const QStringList f = rowOf(1, defaults).split(QLatin1Char('\t'));
    EXPECT_EQ(f[2], QStringLiteral("Acme"));
    EXPECT_EQ(f[5], QStringLiteral("555-1"));
    EXPECT_EQ(f[1], QString());
}

TEST_F(RowTextTest, TheRecordNumberStaysLastWhateverTheColumnsShow) {
    ColumnConfig sameField;
    sameField.edges = {200, 400, 600, 800, 1000, 1200, 2700};
    sameField.choices = {6, 6, 6, 6, 6, 6, 6};
    const QString row = rowOf(4, sameField);
    const QStringList f = row.split(QLatin1Char('\t'));
    ASSERT_EQ(f.size(), 9);
    for (int k = 1; k < 7; ++k)
        EXPECT_EQ(f[k], QStringLiteral("555-4"));
    EXPECT_EQ(RecordNumberOfRowText(row), 4);
}

TEST_F(RowTextTest, ATextWiderThanItsColumnIsCutWithDots) {
    const QFontMetrics fm(widget_->font());
    const int margin = fm.horizontalAdvance(QStringLiteral("....."));
    ColumnConfig columns;
    columns.edges = {90, 150, 152, 400, 500, 600, 2000};  // column 3 narrower than the margin
    columns.choices = {0, 1, 1, 1, 4, 6, 11};
    const QStringList f = rowOf(4, columns).split(QLatin1Char('\t'));
    const QString full = QStringLiteral("Wolfeschlegelsteinhausenbergr, Hubert");
    const QString shownName = f[0].mid(2);  // after the two blanks of no memo
    ASSERT_TRUE(shownName.endsWith(QStringLiteral("...")));
    const QString kept = shownName.chopped(3);
    EXPECT_TRUE(full.startsWith(kept));
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_LE(fm.horizontalAdvance(kept), 90 - margin);
    EXPECT_GT(fm.horizontalAdvance(full.left(kept.size() + 1)), 90 - margin);
    EXPECT_LE(fm.horizontalAdvance(shownName), 90);

    // Column 2 (60 pixels) cuts the company; column 3 (2 pixels) never cuts; column 4 fits.
    EXPECT_TRUE(f[1].endsWith(QStringLiteral("...")));
    EXPECT_EQ(f[2], QStringLiteral("Wide Company Name Ltd"));
    EXPECT_EQ(f[3], QStringLiteral("Wide Company Name Ltd"));
}

TEST(RowNumberTest, TheNumberAfterTheLastTab) {
    struct Case {
        const char* row;
        long recno;
    } cases[] = {
        {"  a\tb\t\t\t\t\t\t\t42", 42},
        {"x\t\t  17", 17},
        {"x\t\t-5", -5},
        {"x\t\t+8x", 8},
        {"x\t\t", 0},
        {"12", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordNumberOfRowText(QString::fromLatin1(c.row)), c.recno) << c.row;
}

TEST(TabStopTest, StopsFollowTheColumnEdgesInDialogUnits) {
    ColumnConfig columns;
    columns.edges = {117, 317, 472, 583, 628, 733, 2000};
    const auto stops = listview::TabStops(columns, 8);
    EXPECT_EQ(stops[0], 117 * 4 / 8 + 3);
    EXPECT_EQ(stops[6], 2000 * 4 / 8 + 3);
}

}  // namespace
}  // namespace listtest

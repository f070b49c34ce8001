// The default column layout in the fonts the list and its heading really use (offscreen): a
// data file never opened before shows the usual contents of every column whole, each text
// ends before the next column's text begins, and each heading caption fits its column.
#include <QFontMetrics>

#include "core/settings.h"
#include "listview/column_heading.h"
#include "listview/dialog_look.h"
#include "tests/listview/list_fixture.h"

namespace listtest {
namespace {

// Long but ordinary contents of the seven default columns (Name, Title, Company, City, State,
// Business Ph., Department), phone numbers of 12 characters.
struct Usual {
    const char* last;
    const char* first;
    const char* title;
    const char* company;
    const char* city;
    const char* state;
    const char* phone;
    const char* department;
    bool memo;
};
const Usual kUsual[] = {
    {"Richardson", "Elizabeth", "Regional Sales Manager", "Northwind Traders Inc.", "San Francisco",
     "WA", "555 848 3581", "Customer Service", true},
    {"Fitzgerald", "Catherine", "Vice President, Sales", "Consolidated Holdings", "Philadelphia",
     "MN", "555-848-3581", "Accounts Payable", false},
    {"Montgomery", "Jonathan", "Purchasing Director", "Anderson & Sons Ltd.", "Indianapolis", "WV",
     "800 555 0199", "Engineering", true},
};

class DefaultColumns : public ListFixture {
  protected:
    void SetUp() override {
        std::vector<Person> people;
        for (const Usual& u : kUsual)
            people.push_back(Person{u.last,
                                    u.first,
                                    u.company,
                                    u.memo,
                                    u.phone,
                                    {{"TITLE", u.title},
                                     {"CITY", u.city},
                                     {"STATE", u.state},
                                     {"DEPART", u.department}}});
        open(people, "", 20);  // record order: row i is kUsual[i]
    }
    // Where the text of column k starts in the row (before scrolling).
    int columnStart(int k, const QFontMetrics& fm, const QString& mark) const {
        return k == 0 ? 2 + fm.horizontalAdvance(mark) : list_->tabStopPixels(k - 1);
    }
};

TEST_F(DefaultColumns, ShowTheirUsualContentsWholeInTheListsFont) {
    ASSERT_EQ(app_->contactFile.view.columns, tv::ColumnConfig{});  // never opened: defaults
    EXPECT_EQ(widget_->font(), listview::ListFont());
    EXPECT_EQ(list_->font(), widget_->font());
    const QFontMetrics fm(widget_->font());
    ASSERT_EQ(list_->rowCount(), int(std::size(kUsual)));
    for (int r = 0; r < list_->rowCount(); ++r) {
        const Usual& u = kUsual[r];
        const QString expected[] = {
            QString::fromLatin1(u.last) + QStringLiteral(", ") + QString::fromLatin1(u.first),
            QString::fromLatin1(u.title),
            QString::fromLatin1(u.company),
            QString::fromLatin1(u.city),
            QString::fromLatin1(u.state),
            QString::fromLatin1(u.phone),
            QString::fromLatin1(u.department)};
        QStringList fields = list_->rows()[r].text.split(QLatin1Char('\t'));
        ASSERT_GE(fields.size(), 9);
        const QString mark = fields[0].left(u.memo ? 1 : 2);
        fields[0].remove(0, mark.size());
        for (int k = 0; k < 7; ++k) {
            SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(k + 1));
            EXPECT_EQ(fields[k].toStdString(), expected[k].toStdString());  // not cut with "..."
            if (k < 6) {
                const int end = columnStart(k, fm, mark) + fm.horizontalAdvance(expected[k]);
                EXPECT_LT(end, list_->tabStopPixels(k)) << "runs into the next column";
            }
        }
    }
}

TEST_F(DefaultColumns, HeadingCaptionsFitTheirColumns) {
    tv::LoadSettings(app_->settings);  // no TVPX.INI: the default captions
    const tv::ColumnConfig& cols = app_->contactFile.view.columns;
    const QFontMetrics fm(listview::ColumnHeading::CaptionFont());
    for (int k = 0; k < 6; ++k) {
        const QString& caption = app_->settings.ColumnCaptions[cols.choices[k]];
        SCOPED_TRACE(caption.toStdString());
        const int left = k == 0 ? 0 : cols.edges[k - 1];
        // The heading draws a caption from 5 pixels right of the column's left border and
        // clips it at the right border.
        EXPECT_LE(left + 5 + fm.horizontalAdvance(caption), cols.edges[k]);
    }
}

}  // namespace
}  // namespace listtest

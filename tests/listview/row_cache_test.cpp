// The list keeps the texts of rows it built and gives them back for records read again
// unchanged. Whatever happens between two reads (another user's change, new column
// widths, another font, more records than it keeps, another file with another layout in
// place of the first), every row shows what building it afresh from the file shows.
#include <QFontMetrics>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/contact_schema.h"
#include "listview/row_text.h"
#include "tests/listview/list_fixture.h"
#include "tests/support/test_env.h"

namespace listtest {
namespace {

class RowCacheTest : public NameOrderFixture {
  protected:
    // Every row's text against a row built now from the record read afresh.
    void expectRowsAsInTheFile() {
        db::Data4* d = app_->contactFile.data();
        const listview::RowBuilder builder(list_->font());
        ASSERT_GT(list_->rowCount(), 0);
        for (const listview::ListRow& row : list_->rows()) {
            ASSERT_EQ(db::D4GO(d, row.recno), 0);
            EXPECT_EQ(row.text, builder.build(d, host_->columns(), row.recno)) << row.recno;
        }
    }
    bool showing(const char* text) const {
        return std::any_of(list_->rows().begin(), list_->rows().end(),
                           [&](const listview::ListRow& r) { return r.text.contains(text); });
    }
};

TEST_F(RowCacheTest, RowsShownAgainShowTheFileAsItIsNow) {
    openPeople(300);
    expectRowsAsInTheFile();
    for (int i = 0; i < 3; ++i)
        list_->PageDown();
    for (int i = 0; i < 3; ++i)
        list_->PageUp();
    expectRowsAsInTheFile();

    // Another user changes a record shown: the page shown again shows the change.
    const long changed = list_->RecordOfRow(5);
    changeByOtherProcess(changed);
    list_->PageDown();
    list_->PageUp();
    EXPECT_TRUE(showing("Changed Elsewhere Ltd"));
    expectRowsAsInTheFile();

    // Narrower columns cut the same records' texts; another font measures them again.
    host_->columns().edges = {60, 120, 170, 230, 250, 330, 2000};
    list_->ShowFromRecord(changed);
    EXPECT_TRUE(showing("..."));
    expectRowsAsInTheFile();
    QFont small = list_->font();
    small.setPixelSize(9);
    list_->setFont(small);
    list_->ShowFromRecord(changed);
    expectRowsAsInTheFile();

    // Through all 300 records and back: more than the list keeps.
    list_->FillFromTop();
    while (!list_->AtBottom) {
        list_->PageDown();
        expectRowsAsInTheFile();
    }
    while (!list_->AtTop) {
        list_->PageUp();
        expectRowsAsInTheFile();
    }
    list_->ScrollLineDown();
    list_->ScrollLineUp();
    expectRowsAsInTheFile();
}

// A second file whose records hold the first file's bytes, cut into fields differently
// (the same record width), opened in the place of the first as the program opens a file.
TEST_F(RowCacheTest, AnotherFileWithTheSameBytesInOtherFieldsShowsItsOwnFields) {
    openPeople(30);
    expectRowsAsInTheFile();
    const std::string other = (testenv::testDir() / "OTHER.DBF").string();
    {
        std::vector<db::Field4Info> fields(tv::ContactFields(),
                                           tv::ContactFields() + tv::kContactFieldCount + 1);
        fields[0].len -= 10;  // LNAME shorter, COMPANY as much longer
        fields[1].len += 10;
        db::Code4 c4;
        db::D4INIT(c4);
        db::Data4* from = db::D4OPEN(c4, path_);
        db::Data4* to = db::D4CREATE(c4, other, fields.data(), tv::ContactTags());
        ASSERT_TRUE(from && to) << db::E4TEXT(c4);
        ASSERT_EQ(db::D4RECORD_WIDTH(from), db::D4RECORD_WIDTH(to));
        for (long r = 1; r <= db::D4RECCOUNT(from); ++r) {
            ASSERT_EQ(db::D4GO(from, r), 0);
            ASSERT_EQ(db::D4APPEND_START(to, 0), 0);
            std::memcpy(db::D4RECORD(to), db::D4RECORD(from), db::D4RECORD_WIDTH(from));
            ASSERT_EQ(db::D4APPEND(to), 0) << db::E4TEXT(c4);
        }
        db::D4CLOSE_ALL(c4);
        db::D4INIT_UNDO(c4);
    }
    tv::ContactFile& f = app_->contactFile;
    db::D4CLOSE_ALL(f.code());
    f.setData(db::D4OPEN(f.code(), other));
    ASSERT_NE(f.data(), nullptr) << db::E4TEXT(f.code());
    f.sortTagHandle = db::D4TAG(f.data(), "NAME_T");
    db::D4TAG_SELECT(f.data(), f.sortTagHandle);
    list_->ReadFirst();
    list_->ReadLast();
    list_->clear();
    list_->FillFromTop();
    expectRowsAsInTheFile();
}

}  // namespace
}  // namespace listtest

// Row texts built from real records: the memo mark, the name column, columns cut to their
// width in the list's font, and the record number as the last field.
#include <QFontMetrics>
#include <QFontMetricsF>
#include <cstring>
#include <random>
#include <string>

#include "core/contact_schema.h"
#include "listview/row_bytes.h"
#include "platform/ansi_text.h"
#include "tests/listview/list_fixture.h"
#include "tests/support/test_env.h"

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

// Every byte of the code page decodes as the code page's mapping says, also in the middle
// of longer texts appended to others; the five codes Windows-1252 leaves undefined stand
// for the characters of the same number.
TEST(AnsiDecodingTest, EveryByteMapsAsTheCodePageSays) {
    struct Anchor {
        unsigned char byte;
        char16_t character;
    } anchors[] = {
        {0x00, 0x0000}, {0x41, u'A'},   {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
        {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019},
        {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xBB, 0x00BB}, {0xFF, 0x00FF},
    };
    auto appended = [](const char* byte) {
        QString out;
        listview::AppendAnsi(out, byte, 1);
        return out;
    };
    for (const Anchor& a : anchors) {
        const char b = static_cast<char>(a.byte);
        EXPECT_EQ(appended(&b), QString(QChar(a.character))) << int(a.byte);
    }
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        ASSERT_EQ(appended(&c), QString(QChar(ansi::CharOf(c)))) << b;
    }
    const QString decoded = ansi::Decode(all.data(), 256);
    for (int from = 0; from < 256; from += 37) {
        for (int length : {0, 1, 7, 8, 9, 31, 256 - from}) {
            length = std::min(length, 256 - from);
            QString out = QStringLiteral("ab");
            listview::AppendAnsi(out, all.data() + from, length);
            EXPECT_EQ(out, QStringLiteral("ab") + decoded.mid(from, length)) << from;
        }
    }
}

// The sixteen-at-a-time scans give what a byte-by-byte reading gives, at every length
// (beyond 64 bytes too, which contact fields never reach), whatever lies behind the range.
TEST(RowBytesTest, ScansAndConversionsAgreeWithAPlainReading) {
    std::mt19937 random(5);
    const char alphabet[] = {' ',    ' ',    ' ',    '\0',   'a',    'Z',
                             '\x80', '\x81', '\x9d', '\x9f', '\xa0', '\xff'};
    std::vector<char> bytes(200 + listview::kRowBytesSlack);
    std::vector<QChar> out(200 + listview::kRowBytesSlack);
    for (int round = 0; round < 400; ++round) {
        const int length = round % 130;
        for (char& b : bytes)
            b = alphabet[random() % sizeof alphabet];
        if (round % 3 == 0)  // some ranges end in blanks only
            for (int i = length / 2; i < length; ++i)
                bytes[static_cast<size_t>(i)] = ' ';
        std::string plain(bytes.data(), static_cast<size_t>(length));
        plain = plain.substr(0, plain.find('\0'));
        while (!plain.empty() && plain.back() == ' ')
            plain.pop_back();
        ASSERT_EQ(listview::ShownLength(bytes.data(), length), static_cast<int>(plain.size()))
            << length;
        QChar* end = listview::PutAnsiChunked(out.data(), bytes.data(), length);
        ASSERT_EQ(end - out.data(), length);
        ASSERT_EQ(QString(out.data(), length), ansi::Decode(bytes.data(), length)) << length;
    }
}

// Row texts of records holding every byte value (blanks, NULs and bytes 0x80-0x9F among
// them) in every column, built into fresh, reused and shared strings, equal the row text
// composed the plain way: each field up to a NUL without trailing blanks (at most 120
// bytes), the name column as "Last, First", each column cut with "..." when wider than
// its width less "....." (as unsigned 16-bit numbers), the widths summed in 1/64 pixel.
class RowTextBytesTest : public ListFixture {
  protected:
    void SetUp() override {
        open(MakePeople(24), "", 20);
        font_ = widget_->font();
        const QFontMetricsF metrics(font_);
        for (int b = 0; b < 256; ++b)
            advance_[b] = qRound(
                metrics.horizontalAdvance(QChar(ansi::CharOf(static_cast<unsigned char>(b)))) * 64);
        margin_ = pixels(5 * advance_['.']);
    }
    static int pixels(int advance) { return (advance + 32) >> 6; }

    // The field's bytes as the list shows them.
    static std::string Shown(db::Field4* f) {
        std::string s(db::F4PTR(f), static_cast<size_t>(db::F4LEN(f)));
        s = s.substr(0, s.find('\0'));
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s.substr(0, 120);
    }
    QString column(const std::string& bytes, int columnWidth) const {
        const auto available = static_cast<uint16_t>(columnWidth - margin_);
        size_t n = bytes.size();
        auto widthOf = [&](size_t count) {
            int w = 0;
            for (size_t i = 0; i < count; ++i)
                w += advance_[static_cast<unsigned char>(bytes[i])];
            return static_cast<uint16_t>(pixels(w));
        };
        if (available >= widthOf(n))
            return ansi::Decode(bytes.data(), static_cast<qsizetype>(n));
        while (n > 0 && available < widthOf(n))
            --n;
        return ansi::Decode(bytes.data(), static_cast<qsizetype>(n)) + QStringLiteral("...");
    }
    QString plainRow(db::Data4* d, const ColumnConfig& columns, long recno) const {
        QString row = db::F4TRUE(db::D4FIELD_J(d, listview::kIsMemoPosition))
                          ? QString(listview::kMemoMark)
                          : QStringLiteral("  ");
        for (int k = 0; k < listview::kColumns; ++k) {
            db::Field4* f = db::D4FIELD_J(d, columns.choices[k] + 1);
            std::string bytes = Shown(f);
            if (columns.choices[k] == 0) {
                db::Field4* first = db::D4FIELD_J(d, listview::kFnamePosition);
                if (!bytes.empty() && db::F4PTR(f)[0] != ' ' && db::F4PTR(first)[0] != ' ')
                    bytes += ", ";
                bytes += Shown(first);
            }
            row += column(bytes, listview::ColumnWidth(columns, k)) + QLatin1Char('\t');
        }
        return row + QLatin1Char('\t') + QString::number(recno);
    }

    QFont font_;
    int advance_[256] = {};
    int margin_ = 0;
};

// Fills records 1..24 of `d`: record r holds bytes from (r * 11) on, so the records
// together hold every value; some fields keep blanks inside and at their end, some a NUL,
// some are full, memo flags alternate.
void FillWithEveryByte(db::Data4* d, int fields) {
    std::mt19937 random(17);
    for (long r = 1; r <= 24; ++r) {
        ASSERT_EQ(db::D4GO(d, r), 0);
        char* record = db::D4RECORD(d);
        for (int j = 1; j <= fields; ++j) {
            db::Field4* f = db::D4FIELD_J(d, j);
            char* at = record + (db::F4PTR(f) - record);
            const int length = db::F4LEN(f);
            if (j == listview::kIsMemoPosition) {
                *at = r % 2 ? 'T' : 'F';
                continue;
            }
            const int used = random() % 3 == 0
                                 ? length
                                 : static_cast<int>(random() % static_cast<unsigned>(length + 1));
            for (int i = 0; i < length; ++i)
                at[i] = i < used ? static_cast<char>((r * 11 + j * 13 + i) % 256) : ' ';
            if (random() % 4 == 0)
                at[random() % static_cast<unsigned>(length)] = ' ';
            if (random() % 5 == 0)
                at[random() % static_cast<unsigned>(length)] = '\0';
        }
        ASSERT_EQ(db::D4CHANGED(d, 1), 0);
        ASSERT_EQ(db::D4FLUSH(d), 0);
    }
}

// Both ways of building rows: 64 bytes at a time (where the processor can) and sixteen.
const listview::RowBuilder::Instructions kInstructions[] = {
    listview::RowBuilder::Instructions::Widest, listview::RowBuilder::Instructions::Sixteen};

TEST_F(RowTextBytesTest, EveryByteInEveryColumnAsTheRowIsPainted) {
    db::Data4* d = app_->contactFile.data();
    FillWithEveryByte(d, 18);
    std::vector<ColumnConfig> configs(4);
    configs[1].choices = {0, 0, 13, 2, 4, 17, 6};  // the name twice, the second address
    configs[1].edges = {40, 45, 100, 101, 170, 400, 2000};
    configs[2].choices = {1, 2, 3, 4, 5, 6, 7};
    configs[2].edges = {25, 60, 95, 130, 165, 200, 235};  // narrow: most columns cut
    configs[3].choices = {8, 9, 10, 11, 12, 13, 0};
    configs[3].edges = {300, 600, 900, 1200, 1500, 1800, 2100};  // wide: nothing cuts
    for (const auto use : kInstructions) {
        const RowBuilder builder(font_, use);
        QString reused;
        for (const ColumnConfig& columns : configs) {
            for (long r = 1; r <= 24; ++r) {
                ASSERT_EQ(db::D4GO(d, r), 0);  // read again from the file
                const QString expected = plainRow(d, columns, r);
                EXPECT_EQ(builder.build(d, columns, r), expected) << r << " " << builder.wide();
                builder.buildInto(reused, d, columns, r);
                EXPECT_EQ(reused, expected) << r;
                const QString shared = reused;  // a reader of the last row keeps its text
                builder.buildInto(reused, d, columns, r % 24 + 1);
                EXPECT_EQ(shared, expected) << r;
                QString appended = QStringLiteral("x");
                builder.appendFitted(appended, "\x80\x81\x9F", 3, 500);
                EXPECT_EQ(appended, QStringLiteral("x\u20AC\u0081\u0178"));
            }
        }
    }
}

// A file whose fields are longer than contact files have them (beyond 64 bytes, and a
// name of last and first name together beyond 64) shows the same texts as composed the
// plain way, next to columns of short fields.
TEST_F(RowTextBytesTest, FieldsLongerThanSixtyFourBytes) {
    std::vector<db::Field4Info> fields(tv::ContactFields(), tv::ContactFields() + 19);
    fields[0].len = 100;  // LNAME
    fields[1].len = 64;   // COMPANY
    fields[10].len = 65;  // TITLE
    fields[13].len = 40;  // FNAME
    fields.push_back({nullptr, 0, 0, 0});
    db::Code4 c4;
    db::D4INIT(c4);
    c4.safety = 0;
    const std::string path = (testenv::testDir() / "LONGFLDS.DBF").string();
    const db::Tag4Info noTags[] = {{nullptr, nullptr, nullptr, 0, 0}};
    db::Data4* d = db::D4CREATE(c4, path, fields.data(), noTags);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    for (int r = 0; r < 24; ++r) {
        db::D4APPEND_START(d, 0);
        db::D4BLANK(d);
        ASSERT_EQ(db::D4APPEND(d), 0);
    }
    FillWithEveryByte(d, 18);
    ColumnConfig wide;
    wide.edges = {900, 1800, 2700, 3600, 4500, 5400, 6300};
    wide.choices = {0, 10, 1, 3, 0, 6, 11};
    ColumnConfig narrow;
    narrow.edges = {90, 150, 260, 300, 420, 600, 2000};
    narrow.choices = {0, 10, 1, 3, 0, 6, 11};
    for (const auto use : kInstructions) {
        const RowBuilder builder(font_, use);
        for (const ColumnConfig& columns : {wide, narrow}) {
            for (long r = 1; r <= 24; ++r) {
                ASSERT_EQ(db::D4GO(d, r), 0);
                EXPECT_EQ(builder.build(d, columns, r), plainRow(d, columns, r))
                    << r << " " << builder.wide();
            }
        }
    }
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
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

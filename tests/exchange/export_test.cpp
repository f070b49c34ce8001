// The export layouts byte for byte, the export file on a real contact file walked in name
// order, the files an export must not overwrite, and export then delimited import.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dbengine.h"
#include "exchange/delimited_import.h"
#include "exchange/delimited_line.h"
#include "exchange/export_file.h"
#include "exchange/export_lines.h"
#include "tests/core/contact_fixture.h"
#include "tests/exchange/exchange_support.h"
#include "tests/support/test_env.h"

namespace {

using namespace tv::exchange;
using testenv::Record;

// The texts behind the dial choices. A record stores a choice counted from 1, so byte 2 picks
// entry 1, "9,", and byte 1 picks the empty first entry. The third prefix has 27 characters, more
// than its 21-byte export column can take.
DialTexts Dial() {
    DialTexts d;
    d.prefix = {"", "9,", "8,1234567890123456789012345"};
    d.suffix = {"", "W 1234"};
    return d;
}

tv::ContactRecord JohnSmith() {
    tv::ContactRecord r;
    tv::SetMember(r.FNAME, "John");
    tv::SetMember(r.LNAME, "Smith");
    return r;
}

TEST(ExportLines, DelimitedLine) {
    struct Case {
        const char* what;
        tv::ContactRecord rec;
        std::string line;
    };
    std::vector<Case> cases;
    std::string empties;
    // A line has 19 columns; the two names leave 17 empty ones, each still written as a pair of
    // quotes.
    for (int i = 0; i < 17; ++i)
        empties += ",\"\"";
    cases.push_back(
        {"first and last name only", JohnSmith(), "\"John\",\"Smith\"" + empties + "\n"});
    tv::ContactRecord r = JohnSmith();
    // Byte 2 becomes "9," in the business prefix column and "W 1234" in the residence suffix
    // column, while SUFFIX below holds readable text instead of a choice byte and goes out as it
    // stands.
    r.PREFIX[0] = 2;
    r.HOMESUFFIX[0] = 2;
    tv::SetMember(r.SUFFIX, "*70");  // a literal dial text, as the dBase import stores it
    tv::SetMember(r.LOCAL, "say \"hi\"");
    cases.push_back({"dial choices as texts, quotes as they are", r,
                     "\"John\",\"Smith\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
                     "\"9,\",\"\",\"*70\",\"W 1234\",\"\",\"\",\"say \"hi\"\"\n"});
    for (const Case& c : cases) {
        std::string out;
        AppendDelimitedLine(out, MakeExportRow(c.rec, Dial()));
        EXPECT_EQ(out, c.line) << c.what;
    }
}

TEST(ExportLines, FixedLineIsSixHundredTenBytes) {
    tv::ContactRecord r = JohnSmith();
    tv::SetMember(r.FNAME, "Alice");
    // Forty characters in a 41-byte column leave room for exactly one closing zero byte.
    tv::SetMember(r.LOCAL, std::string(40, 'L').c_str());
    r.PREFIX[0] = 3;  // its text is longer than the column
    std::string out;
    AppendFixedLine(out, MakeExportRow(r, Dial()));
    ASSERT_EQ(out.size(), size_t(kFixedLineBytes));
    EXPECT_EQ(out.substr(0, 5), "Alice");
    // Short texts are padded with zero bytes, not blanks: "Alice" fills 5 of the 31 bytes, 26
    // zeros follow, and the last name starts at 31.
    EXPECT_EQ(out.substr(5, 26), std::string(26, '\0'));
    EXPECT_EQ(out.substr(31, 5), "Smith");
    // The 27-character prefix is cut to the 21 bytes of its column, with no zero byte at the end,
    // so the columns after it keep their places.
    EXPECT_EQ(out.substr(402, 21), std::string("8,1234567890123456789012345").substr(0, 21));
    EXPECT_EQ(out.substr(568, 41), std::string(40, 'L') + '\0');
    EXPECT_EQ(out.back(), '\n');
    // The column widths must add up to 609; the line feed is the last byte of the 610. A changed
    // width in the table shows up here.
    int start = 0;
    for (const ExportColumn& c : kExportColumns)
        start += c.width;
    EXPECT_EQ(start + 1, kFixedLineBytes);
}

// Walks a contact file in name order through a handle of its own, as the export's cursor does.
class NameWalk {
  public:
    explicit NameWalk(const std::filesystem::path& p) {
        db::D4INIT(c4_);
        d_ = db::D4OPEN(c4_, p.string());
        EXPECT_NE(d_, nullptr);
        // With this tag selected, top and skip follow the name index; without it the walk would go
        // in record order.
        db::D4TAG_SELECT(d_, db::D4TAG(d_, "NAME_T"));
    }
    ~NameWalk() {
        db::D4CLOSE_ALL(c4_);
        db::D4INIT_UNDO(c4_);
    }
    // Returns the function the export calls for each contact. It captures this walk by pointer, so
    // the walk must outlive it, and the position is shared: a second function from the same walk
    // would carry on where the first stopped.
    NextContact next() {
        return [this](tv::ContactRecord& rec) {
            // The first call goes to the top and later calls move on by one. An empty table ends
            // the walk at once, and a failed move or read ends it too.
            int rc = started_ ? db::D4SKIP(d_, 1) : db::D4TOP(d_);
            started_ = true;
            if (rc != 0 || db::D4EOF(d_))
                return false;
            return tv::ReadContact(d_, db::D4RECNO(d_), rec) == 0;
        };
    }

  private:
    db::Code4 c4_;
    db::Data4* d_ = nullptr;
    bool started_ = false;
};

class ExportFile : public ::testing::Test {
  protected:
    // Each test works in a directory named after itself, so files of one test never meet those of
    // another. The two paths below are built from this member, so it has to be declared before
    // them.
    std::filesystem::path dir =
        testenv::testDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::path contacts = dir / "TELVORA.DBF";
    std::filesystem::path out = dir / "out.txt";
    ExportFile() { std::filesystem::create_directories(dir); }

    // Exports the table in name order to the target, with a new walk each time so that repeated
    // calls start from the first contact. The count is handed back through the reference;
    // progress, if given, collects the numbers reported along the way.
    int exportTo(ExportLayout layout, const std::filesystem::path& target, long long& count,
                 std::vector<long long>* progress = nullptr) {
        NameWalk walk(contacts);
        tv::ContactRecord rec;
        // Reading a contact does not touch this byte, so it reaches each delimited line as "9,";
        // the fixed layout clears the record first and drops it.
        rec.HOMEPREFIX[0] = 2;  // held in memory from an earlier dialog
        return ExportText(
            layout, target.string(), walk.next(), rec, Dial(),
            [&](long long n) {
                if (progress)
                    progress->push_back(n);
            },
            count);
    }
};

TEST_F(ExportFile, BothLayoutsInNameOrderWithoutDeletedRecords) {
    testenv::MakeContactFile(contacts, {{{"LNAME", "Young"}, {"FNAME", "Yves"}},
                                        {{"LNAME", "Adams"}, {"FNAME", "Ann"}, {"PREFIX", "\x01"}},
                                        {{"LNAME", "Moore"}, {"FNAME", "Max"}}});
    {  // Moore is marked deleted
        db::Code4 c4;
        db::D4INIT(c4);
        db::Data4* d = db::D4OPEN(c4, contacts.string());
        // Records are numbered in the order they were made, so Moore is number 3.
        ASSERT_EQ(db::D4GO(d, 3), 0);
        db::D4DELETE(d);
        // Writes the mark to disk, since the export below opens the table through a context of its
        // own.
        ASSERT_EQ(db::D4FLUSH(d), 0);
        db::D4CLOSE_ALL(c4);
        db::D4INIT_UNDO(c4);
    }
    long long count = 0;
    std::vector<long long> progress;
    ASSERT_EQ(exportTo(ExportLayout::Delimited, out, count, &progress), 0);
    EXPECT_EQ(count, 2);
    // Progress counts exported lines. Record numbers would have given 2, 1 here, as Adams is the
    // second record and Young the first.
    EXPECT_EQ(progress, (std::vector<long long>{1, 2}));
    const std::string delimited = testenv::ReadBytes(out);
    EXPECT_EQ(delimited.substr(0, 15), "\"Ann\",\"Adams\",\"");
    EXPECT_NE(delimited.find("\"Yves\",\"Young\""), std::string::npos);
    // Ann's business prefix is choice 1 (empty text); both get residence prefix 2.
    EXPECT_EQ(std::count(delimited.begin(), delimited.end(), '\n'), 2);
    std::vector<std::string> ann;
    // The line goes in without its line feed, and the fields come back without their quotes, in
    // column order from 0.
    SplitDelimitedLine(delimited.substr(0, delimited.find('\n')), '"', ',', ann);
    ASSERT_EQ(ann.size(), 19u);
    EXPECT_EQ(ann[12], "");    // business prefix 1: its text is empty
    EXPECT_EQ(ann[13], "9,");  // residence prefix 2
    // Exporting again gives the same file.
    ASSERT_EQ(exportTo(ExportLayout::Delimited, out, count), 0);
    EXPECT_EQ(testenv::ReadBytes(out), delimited);

    ASSERT_EQ(exportTo(ExportLayout::FixedLength, out, count), 0);
    const std::string fixed = testenv::ReadBytes(out);
    ASSERT_EQ(fixed.size(), size_t(2 * kFixedLineBytes));
    EXPECT_EQ(fixed.substr(0, 3), "Ann");
    EXPECT_EQ(fixed.substr(kFixedLineBytes + 31, 5), "Young");
    // The record is cleared before each fixed line: no residence prefix.
    EXPECT_EQ(fixed.substr(423, 21), std::string(21, '\0'));
}

TEST_F(ExportFile, EmptyFileGivesEmptyOutputAndUnwritableTargetIsRefused) {
    testenv::MakeContactFile(contacts);
    // Old content and a count of -1 show that an export without contacts still empties the file
    // and sets the count to 0.
    testenv::WriteBytes(out, "old text");
    long long count = -1;
    ASSERT_EQ(exportTo(ExportLayout::Delimited, out, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(testenv::ReadBytes(out), "");
    EXPECT_EQ(exportTo(ExportLayout::Delimited, dir / "no-such-dir" / "x.txt", count),
              db::e4create);
}

TEST_F(ExportFile, DataFileIndexMemoAndLinksToThemAreRecognised) {
    testenv::MakeContactFile(contacts, {{{"LNAME", "Keep"}, {"MEMO", "a note"}}});
    std::filesystem::rename(dir / "TELVORA.MDX", dir / "telvora.mdx");  // any letter case
    std::filesystem::create_symlink(contacts, dir / "link.txt");
    const auto files = TableFiles(contacts.string());
    // Three files belong to the table: data, index and memo. The link is no fourth one, but it
    // must be recognised as the data file it leads to.
    EXPECT_EQ(files.size(), 3u);
    for (const char* name : {"TELVORA.DBF", "telvora.mdx", "TELVORA.DBT", "link.txt"})
        EXPECT_TRUE(IsOneOf((dir / name).string(), files)) << name;
    // Checked once while the path does not exist and once as an empty file; neither may be taken
    // for one of the table's files.
    EXPECT_FALSE(IsOneOf(out.string(), files));
    testenv::WriteBytes(out, "");
    EXPECT_FALSE(IsOneOf(out.string(), files));
}

TEST_F(ExportFile, ExportThenImportGivesTheRecordsBack) {
    // The values are spelled so that title-casing leaves them unchanged, and the comma in "Brown,
    // Jr." checks that a quoted comma does not split a field.
    const std::vector<testenv::Fields> people = {
        {{"FNAME", "Ann"},
         {"LNAME", "Adams"},
         {"COMPANY", "Acme Corp"},
         {"ADDRESS", "1 Main St"},
         {"ADDRES2", "Suite 2"},
         {"CITY", "Boston"},
         {"STATE", "MA"},
         {"ZIP", "02110"},
         {"PHONE", "555-0100"},
         {"EXT", "12"},
         {"HOMEPH", "555-0101"},
         {"FAX", "555-0102"},
         {"TITLE", "Dr."},
         {"DEPART", "Sales"},
         {"LOCAL", "North"}},
        {{"FNAME", "Bob"}, {"LNAME", "Brown, Jr."}, {"COMPANY", "IBM"}, {"CITY", "New York"}},
    };
    testenv::MakeContactFile(contacts, people);
    long long count = 0;
    ASSERT_EQ(exportTo(ExportLayout::Delimited, out, count), 0);

    const auto target = dir / "NEW.DBF";
    testenv::MakeContactFile(target);
    DelimitedImportSettings s;
    const char* order[] = {"FNAME", "LNAME", "COMPANY", "ADDRESS", "ADDRES2", "CITY",
                           "STATE", "ZIP",   "PHONE",   "EXT",     "HOMEPH",  "FAX"};
    // Gives each import target the 1-based export column it comes from: FNAME is 1 and FAX is 12.
    // Columns 13 to 16 hold the dial texts and are left unassigned, which puts TITLE, DEPART and
    // LOCAL at 17 to 19.
    for (size_t i = 0; i < kDelimitedTargetCount; ++i) {
        const std::string f = kDelimitedTargets[i].field;
        for (int k = 0; k < 12; ++k)
            if (f == order[k])
                s.fieldNumbers[i] = std::int16_t(k + 1);
        if (f == "TITLE")
            s.fieldNumbers[i] = 17;
        if (f == "DEPART")
            s.fieldNumbers[i] = 18;
        if (f == "LOCAL")
            s.fieldNumbers[i] = 19;
    }
    db::Code4 c4;
    db::D4INIT(c4);
    // Must be set before the open: packing rewrites the table and needs it alone.
    c4.exclusive = 1;
    db::Data4* d = db::D4OPEN(c4, target.string());
    ImportTotals totals;
    ASSERT_EQ(ImportDelimited(d, out.string(), s, {}, totals), 0);
    ASSERT_EQ(db::D4PACK(d), 0);
    // Ends the exclusive hold, so that ReadRecords can open the table through its own context.
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);

    auto back = testenv::ReadRecords(target);
    auto before = testenv::ReadRecords(contacts);
    ASSERT_EQ(back.size(), 2u);
    // Name order of the export is record order here; the import title-cases what it reads.
    for (size_t i = 0; i < 2; ++i) {
        for (auto& [field, value] : before[i]) {
            // The mapping carries neither the note nor the dial choices, so these fields cannot
            // match; the note flag is checked on its own below.
            if (field == "ISMEMO" || field == "MEMO" || field == "PREFIX" || field == "SUFFIX")
                continue;
            EXPECT_EQ(back[i][field], value) << field;
        }
        EXPECT_EQ(back[i]["ISMEMO"], "F");
    }
}

}  // namespace

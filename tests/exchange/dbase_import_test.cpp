// The dBase import's mapping and copy on source files written by Perl XBase and by GDAL's
// ogr2ogr, into real contact files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dbengine.h"
#include "exchange/dbase_copy.h"
#include "exchange/dbase_mapping.h"
#include "tests/core/contact_fixture.h"
#include "tests/exchange/exchange_support.h"
#include "tests/support/test_env.h"

namespace {

using namespace tv::exchange;
using testenv::Record;

// Copies dBase tables into a contact file through a field mapping and checks what arrives in each
// field. The fixture makes a contact file with one old record; copy() opens both tables, builds
// the mapping, copies and packs, and added() reads back what came after the old record. The source
// tables are written by outside programs, Perl's XBase module and ogr2ogr, so the engine is tested
// on files it did not write. A last test, without the fixture, checks the mapping object alone:
// its entries, display texts and assignments. Captions() supplies numbered captions, so a text
// shows which caption a field was given.
std::array<QString, 21> Captions() {
    std::array<QString, 21> c;
    for (int i = 0; i < 21; ++i)
        c[size_t(i)] = QStringLiteral("Caption %1").arg(i + 1);
    return c;
}

// Each test gets a directory named after itself, so tests do not see each other's tables.
class DbaseImport : public ::testing::Test {
  protected:
    // Must stay declared before contacts, whose initialiser uses it.
    std::filesystem::path dir =
        testenv::testDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::path contacts = dir / "TELVORA.DBF";
    DbaseImport() {
        std::filesystem::create_directories(dir);
        // A contact with every field filled: none of it may reach the new records.
        testenv::MakeContactFile(contacts, {{{"LNAME", "Prev"},
                                             {"FNAME", "Ious"},
                                             {"COMPANY", "Old Co"},
                                             {"CITY", "Old City"},
                                             {"PHONE", "000"},
                                             {"ISMEMO", "T"},
                                             {"MEMO", "old note"}}});
    }

    // Copies `source` into the contact file with `assignments` (contact field -> source
    // field), held exclusively as the command holds it, then packs. Returns the copy's result.
    int copy(const std::filesystem::path& source,
             const std::vector<std::pair<std::string, std::string>>& assignments, long long& copied,
             std::vector<std::string>* offered = nullptr) {
        db::Code4 c4;
        db::D4INIT(c4);
        // These settings belong to c4, which both tables share, so they are switched between the
        // two opens: the target is opened exclusively, the source shared, read-only and with
        // autoOpen off. The last two are set back before the copy starts.
        c4.exclusive = 1;
        db::Data4* target = db::D4OPEN(c4, contacts.string());
        EXPECT_NE(target, nullptr) << db::E4TEXT(c4);
        c4.exclusive = 0;
        c4.autoOpen = 0;
        c4.readOnly = 1;
        db::Data4* src = db::D4OPEN(c4, source.string());
        EXPECT_NE(src, nullptr) << db::E4TEXT(c4);
        c4.autoOpen = 1;
        c4.readOnly = 0;
        // Has to be read while the source is open; the caller sees the list only after everything
        // is closed.
        if (offered)
            *offered = SourceFields(src);
        DbaseMapping m = DbaseMapping::ForTable(target, Captions());
        // Looks the contact field up by name because assign() takes an entry's index. A name with
        // no entry, such as MEMO, would be passed over silently. The same source field may be
        // given to several entries.
        for (auto& [field, from] : assignments)
            for (size_t i = 0; i < m.entries().size(); ++i)
                if (m.entries()[i].field == field)
                    m.assign(i, from);
        int rc = CopyDbaseRecords(target, src, m, {}, copied);
        // Packs only after a successful copy; on failure the copy's own code goes back to the
        // caller.
        if (rc == 0) {
            EXPECT_EQ(db::D4PACK(target), 0);
        }
        // Ends the exclusive hold on the contact file before added() reads it again.
        db::D4CLOSE_ALL(c4);
        db::D4INIT_UNDO(c4);
        return rc;
    }

    // Drops the record that was there before the copy, so index 0 is the first one imported. This
    // relies on new records being appended behind it.
    std::vector<Record> added() {
        auto all = testenv::ReadRecords(contacts);
        EXPECT_FALSE(all.empty());
        // EXPECT_FALSE does not stop the function, and erasing begin() of an empty vector is
        // undefined.
        if (!all.empty())
            all.erase(all.begin());
        return all;
    }
};

TEST_F(DbaseImport, PerlXBaseFilesWithAndWithoutMemo) {
    for (int withMemo : {1, 0}) {
        SCOPED_TRACE(withMemo);
        // The second pass would otherwise start with the first pass's records, and added() would
        // return those too. The table's index and memo files go with it.
        for (const char* ext : {".DBF", ".MDX", ".DBT"})
            std::filesystem::remove(std::filesystem::path(contacts).replace_extension(ext));
        testenv::MakeContactFile(
            contacts,
            {{{"LNAME", "Prev"}, {"FNAME", "Ious"}, {"CITY", "Old City"}, {"ISMEMO", "T"}}});
        const auto source = dir / ("perl" + std::to_string(withMemo) + ".dbf");
        std::filesystem::remove(source);
        // Writes four records, numbered from 0, and deletes number 1, so three are left to copy.
        // The second argument picks the type of NOTES: a memo of length 10, or a date of length 8.
        testenv::WriteBytes(dir / "write.pl", R"(
use XBase;
# Without a memo the NOTES field is a date (a file without a memo file).
my $nomemo = $ARGV[1] == 0;
my $t = XBase->create(name => $ARGV[0], version => 3,
    field_names => ['SURNAME', 'GIVEN', 'FIRM', 'QTY', 'ACTIVE', 'NOTES', 'TOWN'],
    field_types => ['C', 'C', 'C', 'N', 'L', $nomemo ? 'D' : 'M', 'C'],
    field_lengths => [50, 20, 40, 9, 1, $nomemo ? 8 : 10, 30], field_decimals => [0, 0, 0, 2, 0, 0, 0])
    or die XBase->errstr;
$t->set_record(0, 'Smith', 'john', 'ACME', 12.5, 1, $nomemo ? '20240101' : 'a note', "Tab\there");
$t->set_record(1, 'Gone', 'x', 'x', 1, 0, '', 'x');
$t->delete_record(1);
$t->set_record(2, 'X' x 45, 'ann', '', 3, 0, '', 'Last');
$t->set_record(3, 'Final', '', 'Corp=1', 0, undef, '', 'Lastcity');
$t->close;
)");
        auto perl =
            testenv::Run("perl " + testenv::ShellQuote((dir / "write.pl").string()) + " " +
                         testenv::ShellQuote(source.string()) + " " + std::to_string(withMemo));
        ASSERT_EQ(perl.exitCode, 0);
        long long copied = 0;
        std::vector<std::string> offered;
        // QTY is numeric and mapped on purpose, to show that it is not copied. TOWN feeds two
        // contact fields. NOTES is offered but not assigned, so MEMO must stay empty.
        ASSERT_EQ(copy(source,
                       {{"LNAME", "SURNAME"},
                        {"FNAME", "GIVEN"},
                        {"COMPANY", "FIRM"},
                        {"PHONE", "QTY"},
                        {"ISMEMO", "ACTIVE"},
                        {"CITY", "TOWN"},
                        {"DEPART", "TOWN"}},
                       copied, &offered),
                  0);
        // Every field is offered, the last one included.
        EXPECT_EQ(offered, (std::vector<std::string>{"SURNAME", "GIVEN", "FIRM", "QTY", "ACTIVE",
                                                     "NOTES", "TOWN"}));
        EXPECT_EQ(copied, 3);
        auto r = added();
        ASSERT_EQ(r.size(), 3u);  // the deleted record is left out, the last one is there
        EXPECT_EQ(r[0]["LNAME"], "Smith");
        EXPECT_EQ(r[0]["FNAME"], "john");  // no case rule
        EXPECT_EQ(r[0]["COMPANY"], "ACME");
        EXPECT_EQ(r[0]["PHONE"], "");  // numeric: not copied
        EXPECT_EQ(r[0]["ISMEMO"], "T");
        EXPECT_EQ(r[0]["CITY"], "Tab here");    // control character as a blank
        EXPECT_EQ(r[0]["DEPART"], "Tab here");  // one source field into two
        EXPECT_EQ(r[0]["MEMO"], "");
        EXPECT_EQ(r[0]["ZIP"], "");
        // The source holds 45 characters in a field 50 wide; the first 31 are kept.
        EXPECT_EQ(r[1]["LNAME"], std::string(31, 'X'));  // cut to the field's width
        EXPECT_EQ(r[1]["ISMEMO"], "F");
        EXPECT_EQ(r[2]["LNAME"], "Final");
        // The record before it has "ann" here, so a value left in the record buffer would show.
        EXPECT_EQ(r[2]["FNAME"], "");  // blank, not the previous record's value
        // The mapping's texts use "=" between field and source; in a copied value it is plain
        // data.
        EXPECT_EQ(r[2]["COMPANY"], "Corp=1");
        EXPECT_EQ(r[2]["CITY"], "Lastcity");
        EXPECT_EQ(r[2]["ISMEMO"], "F");  // an empty logical
    }
}

// ogr2ogr turns the CSV into a table whose columns are text, so FLAG holds the letters y and n and
// not a logical. They must still arrive as T and F in ISMEMO.
TEST_F(DbaseImport, OgrTwoOgrFileWithUnmappedFieldsBlank) {
    const auto csv = dir / "people.csv";
    testenv::WriteBytes(csv,
                        "LAST,FIRST,ORG,STREET,ZIPCODE,FLAG\n"
                        "Meyer,Eva,Globex,1 Elm St,12345,y\n"
                        "Chen,Li,Initech,2 Oak Ave,54321,n\n");
    const auto source = dir / "ogr.dbf";
    // Sends error output to standard output as well, so a failure message shows what ogr2ogr said.
    auto ogr = testenv::Run("ogr2ogr -f 'ESRI Shapefile' " + testenv::ShellQuote(source.string()) +
                            " " + testenv::ShellQuote(csv.string()) + " 2>&1");
    ASSERT_EQ(ogr.exitCode, 0) << ogr.out;
    long long copied = 0;
    ASSERT_EQ(copy(source,
                   {{"LNAME", "LAST"},
                    {"FNAME", "FIRST"},
                    {"ADDRESS", "STREET"},
                    {"ZIP", "ZIPCODE"},
                    {"ISMEMO", "FLAG"}},
                   copied),
              0);
    EXPECT_EQ(copied, 2);
    auto r = added();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]["LNAME"], "Meyer");
    EXPECT_EQ(r[0]["FNAME"], "Eva");
    EXPECT_EQ(r[0]["ADDRESS"], "1 Elm St");
    EXPECT_EQ(r[0]["ZIP"], "12345");
    EXPECT_EQ(r[0]["ISMEMO"], "T");
    EXPECT_EQ(r[1]["ISMEMO"], "F");
    // The fixture's old record has a company, city, phone and memo, so a blank here also shows
    // that a new record does not inherit them.
    for (const Record& rec : r) {
        EXPECT_EQ(rec.at("COMPANY"), "");  // ORG was not mapped
        EXPECT_EQ(rec.at("CITY"), "");
        EXPECT_EQ(rec.at("PHONE"), "");
        EXPECT_EQ(rec.at("MEMO"), "");
    }
}

TEST(DbaseMapping, EntriesTextsAndAssignmentsApart) {
    const auto path = testenv::testDir() / "MAPPING.DBF";
    testenv::MakeContactFile(path);
    db::Code4 c4;
    db::D4INIT(c4);
    db::Data4* d = db::D4OPEN(c4, path.string());
    ASSERT_NE(d, nullptr);
    auto captions = Captions();
    // Captions are not matched to entries by position: LNAME is entry 0 but takes captions[1], and
    // ADDRES2 is entry 17 but takes captions[5], "Caption 6".
    captions[1] = QStringLiteral("Name=Last");  // a caption with "="
    DbaseMapping m = DbaseMapping::ForTable(d, captions);
    // The table is closed before the mapping is looked at, so the mapping must hold its own copies
    // of the field names.
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
    ASSERT_EQ(m.entries().size(), 18u);  // every field but MEMO, in file order
    EXPECT_EQ(m.entries().front().field, "LNAME");
    EXPECT_EQ(m.entries().back().field, "ADDRES2");
    EXPECT_EQ(m.text(0), QStringLiteral("LNAME (Name=Last)"));
    // A field without a caption shows just its name, with no empty brackets.
    EXPECT_EQ(m.text(16), QStringLiteral("ISMEMO"));
    EXPECT_EQ(m.text(17), QStringLiteral("ADDRES2 (Caption 6)"));
    EXPECT_FALSE(m.any());
    m.assign(0, "SURNAME");
    // With "=" in the caption, cutting this text at its first "=" would give the wrong source.
    // That is why the source is read from the entry, as the next check does.
    EXPECT_EQ(m.text(0), QStringLiteral("LNAME (Name=Last)=SURNAME"));
    EXPECT_EQ(m.entries()[0].source, "SURNAME");
    m.assign(0, "OTHER");  // assigning again replaces
    EXPECT_EQ(m.entries()[0].source, "OTHER");
    EXPECT_TRUE(m.any());
    // Clears only the assignment: the entry stays, its text loses the "=OTHER" part and any() is
    // false again.
    m.remove(0);
    EXPECT_EQ(m.text(0), QStringLiteral("LNAME (Name=Last)"));
    EXPECT_FALSE(m.any());
}

}  // namespace

// The export commands on the program's own open contact file: the current sort order, the
// files an export must never overwrite, a failing disk, and a vCard export imported into a
// new contact file.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/data_file_lifecycle.h"
#include "core/sort_order.h"
#include "exchange/export_commands.h"
#include "exchange/export_lines.h"
#include "exchange/import_commands.h"
#include "tests/core/contact_fixture.h"
#include "tests/exchange/exchange_support.h"

namespace {

using namespace tv::exchange;
using testenv::Record;

// Opens a file of three contacts whose record order (Young, Adams, Moore), name order (Adams,
// Moore, Young) and city order (Young, Moore, Adams) all differ, so a line in the wrong place
// shows which order an export followed.
class ExportCommands : public testenv::ContactTest {
  protected:
    std::filesystem::path contacts = file("TELVORA.DBF");
    void SetUp() override {
        testenv::MakeContactFile(
            contacts,
            {{{"LNAME", "Young"}, {"FNAME", "Yves"}, {"CITY", "Austin"}, {"PREFIX", "\x02"}},
             {{"LNAME", "Adams"},
              {"FNAME", "Ann"},
              {"CITY", "Zurich"},
              {"ISMEMO", "T"},
              {"MEMO", "call after 5,\r\nnot before"}},
             {{"LNAME", "Moore"}, {"FNAME", "Max"}, {"CITY", "Boston"}}});
        ASSERT_TRUE(open(contacts));
        // Young's PREFIX byte 2 selects this text; without it the prefix column would have nothing
        // to show.
        app.settings.DialPrefix2 = QStringLiteral("9,");
    }
    // Splits a file at its line feeds and drops them. Each line, the last included, must end in a
    // line feed, as the delimited layout writes it.
    std::vector<std::string> lines(const std::filesystem::path& p) {
        std::vector<std::string> out;
        std::string all = testenv::ReadBytes(p);
        for (size_t pos = 0; pos < all.size();) {
            size_t lf = all.find('\n', pos);
            out.push_back(all.substr(pos, lf - pos));
            pos = lf + 1;
        }
        return out;
    }
};

TEST_F(ExportCommands, BothLayoutsInTheCurrentOrder) {
    const auto out = file("out.txt");
    // The export walks through other contacts, yet the record the program holds in memory must
    // come out unchanged; the memcmp below compares it byte for byte.
    const tv::ContactRecord before = app.contactRecord;
    ASSERT_EQ(RunTextExport(ExportLayout::Delimited, qpath(out)), 0);
    auto l = lines(out);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].substr(0, 14), "\"Ann\",\"Adams\",");
    EXPECT_EQ(l[2].substr(0, 15), "\"Yves\",\"Young\",");
    EXPECT_NE(l[2].find(",\"9,\","), std::string::npos);  // prefix choice 2 as its text
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(app.statusText, QStringLiteral("Exporting record No.:  3"));
    EXPECT_EQ(std::memcmp(&before, &app.contactRecord, sizeof before), 0);

    tv::ChangeSortOrder(3);  // by city
    // The same path is used again, so the exact size below also proves that the delimited text was
    // replaced, not appended to.
    ASSERT_EQ(RunTextExport(ExportLayout::FixedLength, qpath(out)), 0);
    const std::string fixed = testenv::ReadBytes(out);
    ASSERT_EQ(fixed.size(), size_t(3 * kFixedLineBytes));
    // The city column starts at byte 175 of each 610-byte line, so the three cities are read at
    // 175, 785 and 1395.
    EXPECT_EQ(fixed.substr(175, 6), "Austin");
    EXPECT_EQ(fixed.substr(kFixedLineBytes + 175, 6), "Boston");
    EXPECT_EQ(fixed.substr(2 * kFixedLineBytes + 175, 6), "Zurich");
}

TEST_F(ExportCommands, NeverOverwritesTheDataFileItsCompanionsOrTheCallLog) {
    testenv::MakeContactFile(home() / "TVLOG.DBF");  // stands in for the call log
    // The open table, its index, its memo file and the call log must each be refused by both
    // exports. One box per refusal makes two, and the bytes must be the same afterwards.
    for (const auto& target :
         {contacts, file("TELVORA.MDX"), file("TELVORA.DBT"), home() / "TVLOG.DBF"}) {
        SCOPED_TRACE(target);
        const std::string bytes = testenv::ReadBytes(target);
        ui.boxes.clear();
        EXPECT_NE(RunTextExport(ExportLayout::Delimited, qpath(target)), 0);
        EXPECT_NE(RunVCardExport(qpath(target)), 0);
        ASSERT_EQ(ui.boxes.size(), 2u);
        EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Unable to open data file."));
        EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("Telvora"));
        EXPECT_EQ(testenv::ReadBytes(target), bytes);
    }
    // Also reads the table through a separate context, to show that its three records can still be
    // opened and walked.
    EXPECT_EQ(testenv::ReadRecords(contacts).size(), 3u);
}

TEST_F(ExportCommands, AFullDiskIsReported) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // /dev/full can be opened but fails every write for lack of space, so the error has to come
    // from writing (e4write) and not from creating the file.
    EXPECT_EQ(RunTextExport(ExportLayout::Delimited, QStringLiteral("/dev/full")), db::e4write);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("The export file was not written")));
}

TEST_F(ExportCommands, VCardExportImportedIntoANewFileGivesTheSameContacts) {
    const auto cards = file("all.vcf");
    ASSERT_EQ(RunVCardExport(qpath(cards)), 0);
    const auto before = testenv::ReadRecords(contacts);

    // The export needed the old file open and the import fills whichever contact file is open, so
    // the switch to the new one belongs between them.
    EXPECT_EQ(tv::CloseContactFile(), 0);
    ASSERT_TRUE(tv::CreateContactFile(qpath(file("NEW.DBF"))));
    ASSERT_EQ(RunVCardImport(qpath(cards)), 0);
    auto after = testenv::ReadRecords(file("NEW.DBF"));
    ASSERT_EQ(after.size(), before.size());
    // The cards are in name order; the new file holds them in that order.
    const std::vector<size_t> order = {1, 2, 0};  // Adams, Moore, Young
    for (size_t i = 0; i < after.size(); ++i) {
        Record want = before[order[i]];
        want["PREFIX"] = "";  // dial choices are not part of a card
        if (want["ISMEMO"].empty())
            want["ISMEMO"] = "F";  // the import sets the flag from the note
        EXPECT_EQ(after[i], want) << i;
    }
}

}  // namespace

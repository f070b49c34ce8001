// The delimited import on real contact files: the mapping, the width cuts and case rules,
// the text encodings, and a file written by Python's csv module with QUOTE_ALL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dbengine.h"
#include "exchange/delimited_import.h"
#include "tests/core/contact_fixture.h"
#include "tests/exchange/exchange_support.h"
#include "tests/support/test_env.h"

namespace {

using testenv::Record;
using tv::exchange::DelimitedImportSettings;
using tv::exchange::ImportTotals;

// Imports delimited text into a real contact file and compares the records byte for byte, in
// Windows-1252. A test writes its text to in.txt, chooses with Numbered() which field of a line
// goes to which contact field, runs import(), and reads the new records through added(). The
// fixture puts one record in the file beforehand, which must come through unchanged in front of
// the new ones. The tests cover the width and case rules, the choice of text encoding, very long
// lines, blank lines and a missing text file.
class DelimitedImport : public ::testing::Test {
  protected:
    // Must stay declared before contacts and text, which are built from it.
    std::filesystem::path dir =
        testenv::testDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::path contacts = dir / "TELVORA.DBF";
    std::filesystem::path text = dir / "in.txt";

    DelimitedImport() {
        std::filesystem::create_directories(dir);
        testenv::MakeContactFile(contacts, {{{"LNAME", "Old"}, {"FNAME", "Kept"}}});
    }

    // Imports `text` into the contact file, held exclusively, and packs it as the command
    // does. Returns the import's result.
    int import(const DelimitedImportSettings& s, ImportTotals& totals,
               std::vector<long long>* progress = nullptr) {
        db::Code4 c4;
        db::D4INIT(c4);
        c4.exclusive = 1;
        db::Data4* d = db::D4OPEN(c4, contacts.string());
        EXPECT_NE(d, nullptr) << db::E4TEXT(c4);
        // The callback receives the running record count. It is passed even when the caller wants
        // no progress, and then drops the number.
        int rc = tv::exchange::ImportDelimited(
            d, text.string(), s,
            [&](long long n) {
                if (progress)
                    progress->push_back(n);
            },
            totals);
        // A failed import is not packed, so the test sees the file just as the import left it.
        if (rc == 0) {
            EXPECT_EQ(db::D4PACK(d), 0) << db::E4TEXT(c4);
        }
        // Ends the exclusive hold before added() reads the file.
        db::D4CLOSE_ALL(c4);
        db::D4INIT_UNDO(c4);
        return rc;
    }

    // The records the import added (the first record was there before).
    std::vector<Record> added() {
        auto all = testenv::ReadRecords(contacts);
        EXPECT_FALSE(all.empty());
        // EXPECT_FALSE does not stop the function, so the empty case must be kept away from all[0]
        // and erase().
        if (!all.empty()) {
            EXPECT_EQ(all[0]["LNAME"], "Old");
            all.erase(all.begin());
        }
        return all;
    }
};

// Field numbers count from 1: {"TITLE", 1} takes the first value of a line. Targets not named keep
// their default and stay blank after the import. A misspelt name matches no target and is silently
// ignored, and two targets may share a number, as PHONE and ZIP do below.
DelimitedImportSettings Numbered(std::initializer_list<std::pair<const char*, int>> numbers) {
    DelimitedImportSettings s;
    for (auto [field, n] : numbers)
        for (size_t i = 0; i < tv::exchange::kDelimitedTargetCount; ++i)
            if (std::string(tv::exchange::kDelimitedTargets[i].field) == field)
                s.fieldNumbers[i] = std::int16_t(n);
    return s;
}

TEST_F(DelimitedImport, MappingCutsAndCaseRules) {
    auto s = Numbered({{"TITLE", 1},
                       {"LNAME", 2},
                       {"FNAME", 3},
                       {"COMPANY", 4},
                       {"ADDRESS", 5},
                       {"STATE", 6},
                       {"PHONE", 7},
                       {"ZIP", 7}});
    s.quote = '\'';
    s.end = ';';
    s.businessPrefix = 2;
    s.businessSuffix = 1;
    const std::string forty(40, 'w');
    // Five lines, of which two are blank, with LF, CR LF and no line end at all after the last.
    // That last line ends in the quote character, so it loses nothing for lacking a line end.
    testenv::WriteBytes(text,
                        "'Mr.';'SMITH';'john';'';'12 high st';'ca';'555-1234 x'\n"
                        "   \n"
                        "'';'" +
                            forty +
                            "';'';'ibm';'';'new york';'1'\r\n"
                            "\n"
                            "'dr.';'o''neil';'';'acme corp';'';'texa';'2'");
    ImportTotals totals;
    std::vector<long long> progress;
    ASSERT_EQ(import(s, totals, &progress), 0);
    EXPECT_EQ(totals.records, 3);
    EXPECT_EQ(totals.replaced, 0);
    // The count before each line is handled, skipped lines included.
    EXPECT_EQ(progress, (std::vector<long long>{0, 1, 1, 2, 2}));

    auto r = added();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0]["TITLE"], "Mr.");
    EXPECT_EQ(r[0]["LNAME"], "Smith");
    EXPECT_EQ(r[0]["FNAME"], "John");
    EXPECT_EQ(r[0]["COMPANY"], "");
    EXPECT_EQ(r[0]["ADDRESS"], "12 High St");
    // Two letters are taken as a state code and upper-cased, while "new york" in the next record
    // gets a capital on each word.
    EXPECT_EQ(r[0]["STATE"], "CA");
    EXPECT_EQ(r[0]["PHONE"], "555-1234 x");  // as it is
    EXPECT_EQ(r[0]["ZIP"], "555-1234 x");    // one field into two contact fields
    // The setting's number is stored as one byte of that value, not as a digit: 2 becomes "\x02".
    EXPECT_EQ(r[0]["PREFIX"], "\x02");
    EXPECT_EQ(r[0]["SUFFIX"], "\x01");
    EXPECT_EQ(r[0]["ISMEMO"], "F");
    EXPECT_EQ(r[0]["CITY"], "");  // not mapped: blank
    EXPECT_EQ(r[0]["MEMO"], "");

    EXPECT_EQ(r[1]["LNAME"], "W" + std::string(30, 'w'));  // cut to 31, then capitalised
    EXPECT_EQ(r[1]["COMPANY"], "IBM");
    EXPECT_EQ(r[1]["STATE"], "New York");

    EXPECT_EQ(r[2]["TITLE"], "Dr.");
    // The doubled quote is not reduced to one, and the letter after it is not capitalised.
    EXPECT_EQ(r[2]["LNAME"], "O''neil");
    EXPECT_EQ(r[2]["COMPANY"], "Acme Corp");
    EXPECT_EQ(r[2]["STATE"], "Texa");  // four characters: capitalised, not upper-cased
}

// The second encoding puts a byte order mark before the first quote; both passes must give the
// same records. Numbered() leaves the quote and end characters at their defaults, which fit what
// Python's csv module writes.
TEST_F(DelimitedImport, PythonCsvQuoteAllInUtf8WithAndWithoutMark) {
    for (const char* encoding : {"utf-8", "utf-8-sig"}) {
        SCOPED_TRACE(encoding);
        // Each pass needs a contact file with only the old record, or added() would return the
        // first pass's records too.
        for (const char* ext : {".DBF", ".MDX", ".DBT"})
            std::filesystem::remove(std::filesystem::path(contacts).replace_extension(ext));
        testenv::MakeContactFile(contacts, {{{"LNAME", "Old"}}});
        const auto script = dir / "write.py";
        // The company has a comma inside its quotes, which must not split the field. The second
        // row's empty values are quoted, so they still count as fields.
        testenv::WriteBytes(script, R"(
import csv, sys
rows = [["Zoë", "Brontë", "Café, Bar & Co", "€ 5", "Łódź"],
        ["ann", "lee", "", "", ""]]
with open(sys.argv[1], "w", newline="", encoding=sys.argv[2]) as f:
    csv.writer(f, quoting=csv.QUOTE_ALL).writerows(rows)
)");
        auto py = testenv::Run(std::string(testenv::kPython) + " " +
                               testenv::ShellQuote(script.string()) + " " +
                               testenv::ShellQuote(text.string()) + " " + encoding);
        ASSERT_EQ(py.exitCode, 0);
        ImportTotals totals;
        ASSERT_EQ(
            import(
                Numbered({{"FNAME", 1}, {"LNAME", 2}, {"COMPANY", 3}, {"ADDRESS", 4}, {"CITY", 5}}),
                totals),
            0);
        EXPECT_EQ(totals.records, 2);
        // Counts characters, not bytes: both letters take two bytes in UTF-8, yet the total is 2.
        EXPECT_EQ(totals.replaced, 2);  // Ł and ź are not in Windows-1252
        auto r = added();
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0]["FNAME"], "Zo\xEB");
        EXPECT_EQ(r[0]["LNAME"], "Bront\xEB");
        EXPECT_EQ(r[0]["COMPANY"], "Caf\xE9, Bar & Co");
        EXPECT_EQ(r[0]["ADDRESS"], "\x80 5");
        // The literal is split because "\xF3d" would be read as one longer hex escape.
        EXPECT_EQ(r[0]["CITY"],
                  "?\xF3"
                  "d?");
        EXPECT_EQ(r[1]["FNAME"], "Ann");
        EXPECT_EQ(r[1]["LNAME"], "Lee");
    }
}

// A lone FC or 80 byte cannot occur in UTF-8, so the text is taken as Windows-1252 and its bytes
// go through without replacement.
TEST_F(DelimitedImport, TextThatIsNotUtf8IsWindows1252) {
    testenv::WriteBytes(text, "\"m\xFCller\",\"\x80uro\"\n");
    ImportTotals totals;
    ASSERT_EQ(import(Numbered({{"LNAME", 1}, {"COMPANY", 2}}), totals), 0);
    auto r = added();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["LNAME"], "M\xFCller");
    // COMPANY upper-cases a four-character value, where STATE only capitalised "texa".
    EXPECT_EQ(r[0]["COMPANY"], "\x80URO");  // four characters in the code page
    EXPECT_EQ(totals.replaced, 0);
}

TEST_F(DelimitedImport, ALongLineIsReadWholeAndOnlyItsStartUsed) {
    // 80 KiB of a last field: the first 64 KiB of the line are used, the rest is dropped
    // with the line and does not become a line of its own.
    testenv::WriteBytes(text, "\"long\",\"" + std::string(80 * 1024, 'x') + "\"\n\"next\",\"n\"\n");
    ImportTotals totals;
    ASSERT_EQ(import(Numbered({{"LNAME", 1}, {"COMPANY", 2}}), totals), 0);
    auto r = added();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]["LNAME"], "Long");
    EXPECT_EQ(r[0]["COMPANY"], "X" + std::string(30, 'x'));  // cut to its 31 characters
    EXPECT_EQ(r[1]["LNAME"], "Next");
}

// Empty lines and lines of blanks or a tab are skipped whichever line end they have, and a text
// with nothing else is a success with no records, not an error.
TEST_F(DelimitedImport, OnlyBlankLinesImportNothing) {
    testenv::WriteBytes(text, "\n  \n\r\n\t\n");
    ImportTotals totals;
    ASSERT_EQ(import(Numbered({{"LNAME", 1}}), totals), 0);
    EXPECT_EQ(totals.records, 0);
    EXPECT_TRUE(added().empty());
}

TEST_F(DelimitedImport, MissingTextFileWritesNothing) {
    std::filesystem::remove(text);
    ImportTotals totals;
    // The open error comes back as the result, and the contact file still holds just its old
    // record.
    EXPECT_EQ(import(Numbered({{"LNAME", 1}}), totals), db::e4open);
    EXPECT_EQ(testenv::ReadRecords(contacts).size(), 1u);
}

}  // namespace

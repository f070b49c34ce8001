// Print to file: the phone list in TV_LIST.TXT byte for byte, the page breaks, the code
// page conversion, and what a cancelled or failed job leaves behind.
#include "printing/text_page_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "printing/phone_list_job.h"
#include "printing/print_result.h"
#include "tests/printing/print_fixture.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using namespace tv::print;
using printtest::FreshCurrentDir;
using printtest::ListSource;
using printtest::MakeContacts;
using printtest::ReadAll;
using printtest::StopBefore;

// Three contacts cover the cases of the short layout: letters outside ASCII, a name without
// numbers, and an extension without a business number.
TEST(TextDevice, PhoneListByteForByte) {
    const fs::path dir = FreshCurrentDir();
    std::vector<tv::ContactRecord> people(3);
    tv::SetMember(people[0].LNAME, "M\xFCller");  // u-umlaut in Windows-1252
    tv::SetMember(people[0].FNAME, "J\xF6rg");
    tv::SetMember(people[0].PHONE, "089 1234");
    tv::SetMember(people[0].EXT, "7");
    tv::SetMember(people[0].FAX, "\x80 12");  // the euro sign
    tv::SetMember(people[1].LNAME, "Nobody");
    tv::SetMember(people[2].LNAME, "Smith");
    tv::SetMember(people[2].FNAME, "Ann");
    tv::SetMember(people[2].HOMEPH, "555-2");
    tv::SetMember(people[2].EXT, "42");
    ListSource source(people);
    TextPageDevice dev;
    NoMonitor go;
    ASSERT_EQ(kPrinted, PrintPhoneList(dev, source, ListLayout::NamesAndNumbers, 1, go));
    // The file is UTF-8: byte FC becomes C3 BC and byte 80 becomes E2 82 AC. Each entry takes
    // three rows, so the name without numbers is followed by two empty ones. The first contact's
    // rows go to the business phone and the fax, and the extension 7 is not printed; the third
    // contact's 42 gets a row of its own.
    EXPECT_EQ(ReadAll(dir / "TV_LIST.TXT"),
              "     Telvora Phone List Page 1 of 1\n"
              " M\xC3\xBCller, J\xC3\xB6rg\n"
              "           Buss. Ph. 089 1234\n"
              "             Fax. \xE2\x82\xAC 12\n"
              " Nobody\n"
              "\n"
              "\n"
              " Smith, Ann\n"
              "             Ext. 42\n"
              "           Res. Ph.  555-2\n");
    // One entry means that no temporary file stays beside the list.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(TextDevice, PagesAreSeparatedByAFormFeed) {
    const fs::path dir = FreshCurrentDir();
    ListSource source(MakeContacts(40));
    TextPageDevice dev;
    NoMonitor go;
    ASSERT_EQ(kPrinted, PrintPhoneList(dev, source, ListLayout::NamesAndNumbers, 2, go));
    const std::string text = ReadAll(dir / "TV_LIST.TXT");
    std::vector<std::string> pages;
    std::stringstream in(text);
    // getline drops the form feeds and hands over one page at a time.
    for (std::string page; std::getline(in, page, '\f');)
        pages.push_back(page);
    ASSERT_EQ(pages.size(), 6u);  // 18 entries a page, 3 pages a copy
    for (int copy = 0; copy < 2; ++copy) {
        // 55 characters are the heading row (36 with its LF) and the first name row (19 with its
        // LF).
        EXPECT_EQ(pages[3 * copy].substr(0, 55),
                  "     Telvora Phone List Page 1 of 3\n Last001, First001\n");
        // Two full pages hold 2 * 18 = 36 contacts, so the third starts with number 37. The second
        // copy counts its pages from 1 again.
        EXPECT_EQ(pages[3 * copy + 2].substr(0, 55),
                  "     Telvora Phone List Page 3 of 3\n Last037, First037\n");
    }
    // A full page: the header row and 18 entries of three rows, each row ended by LF.
    EXPECT_EQ(std::count(pages[0].begin(), pages[0].end(), '\n'), 1 + 18 * 3);
    // The last page has no form feed after it. The split above would not notice one, because
    // getline returns no empty page at the end.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find(" \n"), std::string::npos);  // trailing blanks are cut
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(TextDevice, AllFieldsRows) {
    const fs::path dir = FreshCurrentDir();
    ListSource source(MakeContacts(1));
    TextPageDevice dev;
    NoMonitor go;
    ASSERT_EQ(kPrinted, PrintPhoneList(dev, source, ListLayout::AllFields, 1, go));
    // In this layout an empty row follows the heading, and an entry is eleven rows, closed by the
    // line of underscores that divides it from the next.
    EXPECT_EQ(ReadAll(dir / "TV_LIST.TXT"),
              "     Telvora Phone List Page 1 of 1\n"
              "\n"
              " Last001, First001\n"
              " Buyer\n"
              " Acme\n"
              " 1 Main St\n"
              " Springfield, IL. 62701\n"
              " Business Ph.: 555-0001   Ext.: 12\n"
              " Residence Ph.: 555-9999\n"
              " Fax.: 555-0000\n"
              " Department: Sales\n"
              " Location: North\n"
              " ____________________________________________________________\n");
}

TEST(TextDevice, CancelledJobLeavesNoFileAndKeepsTheOldOne) {
    const fs::path dir = FreshCurrentDir();
    {
        // The inner block destroys the device before the directory is looked at, so whatever the
        // device held open or cleans up on destruction is settled by then.
        ListSource source(MakeContacts(100));
        TextPageDevice dev;
        // Pages 1 and 2 are printed and the question about page 3 is answered with no, so the job
        // already has output to throw away.
        StopBefore stop(3);
        EXPECT_EQ(kCancelled, PrintPhoneList(dev, source, ListLayout::AllFields, 1, stop));
    }
    EXPECT_TRUE(fs::is_empty(dir));

    // The temporary stream closes at the end of this statement, so the old list is on disk before
    // the job starts.
    std::ofstream(dir / "TV_LIST.TXT") << "older list\n";
    {
        ListSource source(MakeContacts(100));
        TextPageDevice dev;
        StopBefore stop(2);
        EXPECT_EQ(kCancelled, PrintPhoneList(dev, source, ListLayout::AllFields, 1, stop));
    }
    // The old text survives although page 1 was printed, so a job must not touch the existing file
    // until it has finished.
    EXPECT_EQ(ReadAll(dir / "TV_LIST.TXT"), "older list\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// The current directory cannot take the file (here: it is not a directory at all, which
// holds for every user, root included).
TEST(TextDevice, UnwritablePlaceFailsToStart) {
    const fs::path dir = FreshCurrentDir();
    std::ofstream(dir / "plain") << "a file\n";
    ListSource source(MakeContacts(2));
    TextPageDevice dev(QString::fromStdString((dir / "plain" / "TV_LIST.TXT").string()));
    NoMonitor go;
    // Constructing the device with a bad path reports nothing; the failure surfaces when the job
    // starts its document.
    EXPECT_EQ(kStartDocFailed, PrintPhoneList(dev, source, ListLayout::NamesAndNumbers, 1, go));
    // The one entry is "plain" itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

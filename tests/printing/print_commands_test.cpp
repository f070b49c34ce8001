// The printing commands in the real main window over a real contact file, offscreen:
// File, Print in both layouts walks the current sort order (live records only) and leaves
// the list and the current contact alone; Selection prints the selected row's contact;
// Printer font and Printer setup; 300 contacts to a PDF read back with poppler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinterInfo>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/main_window.h"
#include "core/app.h"
#include "core/command_ids.h"
#include "core/data_file_lifecycle.h"
#include "core/record_store.h"
#include "listview/create_main_children.h"
#include "printing/order_contacts.h"
#include "printing/phone_list_command.h"
#include "printing/print_result.h"
#include "tests/printing/print_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_env.h"

using namespace tv;
namespace fs = std::filesystem;

namespace {

using printtest::PdfPages;
using printtest::PdfPageTexts;
using printtest::ReadAll;

// AddContacts picks from these lists with the fixed divisors 18, 14 and 5, which have to change
// along with the number of names. The lists are not in alphabetical order, so sorted output cannot
// come from file order alone.
const char* const kLast[] = {"Garcia", "Okafor", "Lindqvist", "Brennan",  "Moreau", "Tanaka",
                             "Novak",  "Haddad", "Schulz",    "Ivanova",  "Costa",  "Adeyemi",
                             "Kowal",  "Dubois", "Fischer",   "Nakamura", "Rossi",  "Berg"};
const char* const kFirst[] = {"Ana",   "Chidi", "Elsa", "Liam", "Claire", "Yuki",  "Petr",
                              "Rania", "Jonas", "Olga", "Rui",  "Tunde",  "Marta", "Luc"};
const char* const kCompany[] = {"Northwind Traders", "Blue Harbor Ltd", "Atlas Freight",
                                "Kestrel Systems", "Juniper Foods"};

// Runs commands in a real window over a new contact file in its own directory. A test adds
// contacts, queues the answer to the print dialog in ui_, runs the command, and then reads
// TV_LIST.TXT or the PDF together with the message boxes ui_ collected.
class PrintCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The settings file goes first, so that choices saved by an earlier test cannot reach this
        // window. The path and the child factory are set in app_ before the window is built from
        // it.
        fs::remove(testenv::settingsDir() / "TVPX.INI");
        dir_ = printtest::FreshCurrentDir();
        app_.contactPath = QString::fromStdString((dir_ / "PHONES.DBF").string());
        app_.createMainChildren = listview::CreateMainChildren;
        window_ = std::make_unique<MainWindow>(app_);
        ASSERT_TRUE(StartContactFile());  // asks to create the file: Yes
        // Drops the question about creating the file, so that the tests count just the boxes of
        // their own commands.
        ui_.boxes.clear();
    }
    void TearDown() override { window_.reset(); }

    // Appends `n` contacts; contact i gets a name from the lists and i in its numbers.
    void AddContacts(int n) {
        for (int i = 0; i < n; ++i) {
            ContactRecord r;
            SetMember(r.LNAME, kLast[i % 18]);
            char buf[48];
            // The letter after the first name keeps names apart. Last name, first name and letter
            // repeat together after 1638 contacts, the least common multiple of 18, 14 and 26, far
            // above the 300 used here.
            std::snprintf(buf, sizeof buf, "%s %c.", kFirst[i % 14], 'A' + i % 26);
            SetMember(r.FNAME, buf);
            SetMember(r.COMPANY, kCompany[i % 5]);
            std::snprintf(buf, sizeof buf, "(312) 555-%04d", 1000 + i);
            SetMember(r.PHONE, buf);
            std::snprintf(buf, sizeof buf, "%d", 100 + i);
            // Some contacts have no extension, home number or fax: every third, every fourth, and
            // four out of five. The printed list so mixes full and partly empty entries.
            SetMember(r.EXT, i % 3 == 0 ? "" : buf);
            std::snprintf(buf, sizeof buf, "(708) 555-%04d", 5000 + i);
            SetMember(r.HOMEPH, i % 4 == 0 ? "" : buf);
            std::snprintf(buf, sizeof buf, "(312) 555-%04d", 9000 + i);
            SetMember(r.FAX, i % 5 == 0 ? buf : "");
            SetMember(r.CITY, "Chicago");
            SetMember(r.STATE, "IL");
            long recno = 0;
            // A failed assertion leaves this helper but not the test that called it, which goes on
            // with fewer contacts.
            ASSERT_EQ(app_.contactFile.AppendContact(r, recno), 0);
        }
        // The count is brought up to date before the list is filled again. The window is then
        // sized and shown and its events are run, so that the list has its real height and rows
        // when a test asks for them.
        CountContacts();
        list().FillFromTop();
        window_->resize(700, 500);
        window_->show();
        QApplication::processEvents();
    }
    // Call this before running the command, which takes the queued answer in place of a dialog.
    // Without a PDF path the job goes to TV_LIST.TXT.
    void AnswerPrint(bool selection, const QString& pdf = {}) {
        ui::PrintChoice c;
        c.accepted = true;
        c.selection = selection;
        c.toTextFile = pdf.isEmpty();
        ui_.prints.push_back({c, pdf, {}, {}});
    }
    // The entry names of TV_LIST.TXT, in order.
    std::vector<std::string> PrintedNames() {
        // Names have exactly one leading blank, number lines and the header have more. This holds
        // for the names and numbers layout; with all fields the address line "Chicago, IL." would
        // pass for a name too.
        std::vector<std::string> out;
        std::stringstream in(ReadAll(dir_ / "TV_LIST.TXT"));
        for (std::string line; std::getline(in, line);)
            if (line.size() > 1 && line[0] == ' ' && line[1] != ' ' &&
                line.find("Telvora Phone List") == std::string::npos &&
                line.find(',') != std::string::npos)
                out.push_back(line.substr(1));
        return out;
    }
    // The names of the contacts in the order the list shows them, read through the list.
    std::vector<std::string> NamesInListOrder() {
        std::vector<std::string> out;
        for (int row = 0; row < list().rowCount(); ++row) {
            ContactRecord r;
            // EXPECT is needed here, because the ASSERT macros return without a value and do not
            // compile in a function that returns one. The record is read into a local, so the
            // current contact in app_ is not touched.
            EXPECT_EQ(app_.contactFile.ReadContact(list().RecordOfRow(row), r), 0);
            out.push_back(std::string(r.LNAME) + ", " + r.FNAME);
        }
        return out;
    }

    RecordListOps& list() { return *window_->children().listOps; }

    // ui_ is declared before app_ because app_ is constructed with a reference to it; members are
    // initialised in the order of their declaration.
    testenv::ScriptedUi ui_;
    App app_{ui_};
    fs::path dir_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace

TEST_F(PrintCommandsTest, PrintWalksTheSortOrderAndLeavesTheListAlone) {
    AddContacts(30);
    // Two contacts deleted: they are not printed and the page count leaves them out.
    ASSERT_EQ(app_.contactFile.DeleteContact(5), 0);
    ASSERT_EQ(app_.contactFile.DeleteContact(17), 0);
    CountContacts();
    list().FillFromTop();
    list().selectRow(2);
    const std::vector<std::string> shown = NamesInListOrder();
    const long top = list().RecordOfRow(0);
    // A mark in the current contact. Printing reads all the records, and the check at the end
    // shows that it did not use this one as its buffer.
    std::strcpy(app_.contactRecord.LNAME, "Unchanged");

    AnswerPrint(false);
    ASSERT_TRUE(window_->runCommand(cmd::PrintNames));
    EXPECT_TRUE(ui_.boxes.empty());
    const std::vector<std::string> printed = PrintedNames();
    ASSERT_EQ(printed.size(), 28u);
    EXPECT_TRUE(std::is_sorted(printed.begin(), printed.end()));
    // The list holds just the rows it has loaded, which may be fewer than the 28 printed, so the
    // comparison stops at the shorter of the two.
    for (std::size_t i = 0; i < shown.size() && i < printed.size(); ++i)
        EXPECT_EQ(printed[i], shown[i]);
    const std::string text = ReadAll(dir_ / "TV_LIST.TXT");
    EXPECT_EQ(text.rfind("     Telvora Phone List Page 1 of 2\n", 0), 0u);

    EXPECT_EQ(list().RecordOfRow(0), top);
    EXPECT_EQ(list().selectedRow(), 2);
    EXPECT_EQ(NamesInListOrder(), shown);
    EXPECT_STREQ(app_.contactRecord.LNAME, "Unchanged");
}

TEST_F(PrintCommandsTest, AnotherSortOrderPrintsInThatOrder) {
    AddContacts(12);
    ASSERT_TRUE(window_->runCommand(cmd::SortByCompany));
    AnswerPrint(false);
    ASSERT_TRUE(window_->runCommand(cmd::PrintAll));
    std::vector<std::string> lines;
    std::stringstream in(ReadAll(dir_ / "TV_LIST.TXT"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Each entry ends in the underscore line; its third line is the company.
    std::vector<std::string> companies, names;
    // An entry has 11 lines and the underscores are its last, so the name is 10 lines above and
    // the company 8. Starting at 10 keeps both indexes inside the vector.
    for (std::size_t i = 10; i < lines.size(); ++i)
        if (lines[i] == " " + std::string(60, '_')) {
            companies.push_back(lines[i - 8]);
            names.push_back(lines[i - 10]);
        }
    ASSERT_EQ(companies.size(), 12u);
    EXPECT_TRUE(std::is_sorted(companies.begin(), companies.end())) << companies[0];
    // If the names were in order too, the job could have ignored the sort command and still
    // passed.
    EXPECT_FALSE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(companies.front(), " Atlas Freight");
}

TEST_F(PrintCommandsTest, SelectionPrintsTheSelectedRowsContact) {
    AddContacts(20);
    list().selectRow(4);
    const std::string name = NamesInListOrder()[4];
    AnswerPrint(true);
    ASSERT_TRUE(window_->runCommand(cmd::PrintNames));
    // Comparing the whole vector proves that this contact and no other was printed; the header
    // below has to count one page, not the pages of the full order.
    EXPECT_EQ(PrintedNames(), std::vector<std::string>{name});
    EXPECT_EQ(ReadAll(dir_ / "TV_LIST.TXT").rfind("     Telvora Phone List Page 1 of 1\n", 0), 0u);

    list().FillFromTop();  // no row selected
    AnswerPrint(true);
    ASSERT_TRUE(window_->runCommand(cmd::PrintAll));
    // With no row selected the command still counts as handled and returns true, and the user
    // learns of it from the box.
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "No Record Selected");
}

// The selected row's record gone from the file (another user's pack): the job says the
// list is not complete instead of printing an empty page as done.
TEST_F(PrintCommandsTest, AContactThatCannotBeReadIsReported) {
    AddContacts(3);
    print::OrderContacts order(app_.contactFile);
    // The file has three contacts, so record 4 does not exist and reading it fails, as it would
    // for a selected row whose record has gone.
    print::OneContact gone(app_.contactFile, 4);
    AnswerPrint(true);
    EXPECT_EQ(print::PrintPhoneListCommand(window_.get(), app_.printerChoice,
                                           print::ListLayout::NamesAndNumbers, order, &gone),
              print::kContactUnreadable);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_TRUE(ui_.boxes[0].text.startsWith("A contact could not be read"));
    EXPECT_NE(gone.result(), 0);

    // The same two sources are passed again, but the answer now says no selection, so `order` is
    // printed and the unreadable `gone` plays no part. Reaching the end of the order is not an
    // error: its result stays 0.
    AnswerPrint(false);  // the whole order reads to its end
    EXPECT_EQ(print::PrintPhoneListCommand(window_.get(), app_.printerChoice,
                                           print::ListLayout::NamesAndNumbers, order, &gone),
              print::kPrinted);
    EXPECT_EQ(order.result(), 0);
    EXPECT_EQ(PrintedNames().size(), 3u);
}

TEST_F(PrintCommandsTest, PrinterFontAndPrinterSetup) {
    AddContacts(3);
    ui_.fonts.push_back(QFont(QStringLiteral("DejaVu Sans"), 9));
    ASSERT_TRUE(window_->runCommand(cmd::PrinterFont));
    EXPECT_EQ(app_.printerChoice.font.family(), "DejaVu Sans");
    EXPECT_EQ(app_.printerChoice.font.pointSize(), 9);
    // The message is expected just where the machine has no printers, so this part is skipped on
    // one that has some.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        ASSERT_TRUE(window_->runCommand(cmd::PrinterSetup));
        ASSERT_EQ(ui_.boxes.size(), 1u);
        EXPECT_EQ(ui_.boxes[0].text, "Cannot create printer DEVICE CONTENT!");
    }
}

// What a user gets on paper: 300 contacts in name order as a PDF.
TEST_F(PrintCommandsTest, ThreeHundredContactsToPdf) {
    AddContacts(300);
    const QString pdf = QString::fromStdString((dir_ / "phonelist.pdf").string());
    AnswerPrint(false, pdf);
    ASSERT_TRUE(window_->runCommand(cmd::PrintNames));
    EXPECT_TRUE(ui_.boxes.empty());
    const int pages = PdfPages(pdf);
    // The exact number of pages depends on the printer font and page size, so the test asks for a
    // lower bound and takes the rest from the number found.
    EXPECT_GT(pages, 5);
    const QStringList texts = PdfPageTexts(pdf);
    ASSERT_EQ(texts.size(), pages);
    const QString& first = texts.front();
    EXPECT_TRUE(first.contains(QStringLiteral("Telvora Phone List Page 1 of %1").arg(pages)));
    EXPECT_TRUE(first.contains(QStringLiteral("Adeyemi, ")));
    EXPECT_TRUE(first.contains(QStringLiteral("Buss. Ph. (312) 555-")));
    // Tanaka sorts last of the 18 names but belongs to the sixth contact added, so in file order
    // it would stand on the first page. Adeyemi, the first in the alphabet, has to be there
    // instead.
    EXPECT_FALSE(first.contains(QStringLiteral("Tanaka")));
}

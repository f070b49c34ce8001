// A user's afternoon with the main window (real children, offscreen, the scripted Ui for
// boxes and file dialogs): import a CSV and a dBase file, export both text layouts and a
// vCard file, and import that vCard file into a new contact file with the same contacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/main_window.h"
#include "core/app.h"
#include "core/command_ids.h"
#include "core/contact_schema.h"
#include "core/data_file_lifecycle.h"
#include "exchange/dbase_import_dialog.h"
#include "exchange/export_lines.h"
#include "exchange/import_dialog.h"
#include "listview/create_main_children.h"
#include "resources/strings.h"
#include "tests/core/contact_fixture.h"
#include "tests/core/peer_process.h"
#include "tests/exchange/exchange_support.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;
using namespace tv;
using namespace tv::exchange;

class ExchangeProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testenv::testDir() / "afternoon";
        fs::create_directories(dir_);
        fs::current_path(dir_);
        fs::remove(testenv::settingsDir() / "TVPX.INI");
        app_.contactPath = QString::fromStdString((dir_ / "TELVORA.DBF").string());
        app_.createMainChildren = listview::CreateMainChildren;
        window_ = std::make_unique<MainWindow>(app_);
        ASSERT_TRUE(StartContactFile());  // no file yet: the user says Yes to a new one
        window_->resize(700, 500);
        window_->show();
        QApplication::processEvents();
        ui_.boxes.clear();  // the questions about the new file
        // The user at the keyboard: whenever one of the import dialogs is up, the next
        // action of the script deals with it.
        user_.setInterval(10);
        QObject::connect(&user_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && !actions_.empty()) {
                auto act = actions_.front();
                actions_.pop_front();
                act(modal);
            }
        });
        user_.start();
    }
    void TearDown() override { window_.reset(); }

    void chooseFile(const fs::path& p) {
        ui_.files.push_back({QString::fromStdString(p.string())});
    }
    void run(int command) { ASSERT_TRUE(window_->runCommand(command)); }

    testenv::ScriptedUi ui_;
    App app_{ui_};
    fs::path dir_;
    std::unique_ptr<MainWindow> window_;
    QTimer user_;
    std::deque<std::function<void(QWidget*)>> actions_;
};

TEST_F(ExchangeProgram, ImportExportAndBackIntoANewFile) {
    // 1. A CSV written by Python's csv module.
    const fs::path csv = dir_ / "people.txt";
    testenv::WriteBytes(dir_ / "write_csv.py", R"(
import csv, sys
with open(sys.argv[1], 'w', newline='', encoding='utf-8') as f:
    csv.writer(f, quoting=csv.QUOTE_ALL).writerows([
        ['brown', 'bob', 'acme corp', 'Boston'], ['CLARK', 'cy', 'ibm', 'Denver']])
)");
    ASSERT_EQ(testenv::Run(std::string(testenv::kPython) + " " +
                           testenv::ShellQuote((dir_ / "write_csv.py").string()) + " " +
                           testenv::ShellQuote(csv.string()))
                  .exitCode,
              0);
    actions_.push_back([](QWidget* w) {
        auto* d = dynamic_cast<ImportDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->fieldBox(0)->setText(QStringLiteral("1"));  // Last Name
        d->fieldBox(1)->setText(QStringLiteral("2"));  // First Name
        d->fieldBox(2)->setText(QStringLiteral("3"));  // Company
        d->fieldBox(5)->setText(QStringLiteral("4"));  // City
        d->IMPORTMSGPROC(ImportDialog::kOk);
    });
    chooseFile(csv);
    run(cmd::ImportDelimited);

    // 2. A dBase file written by Perl XBase.
    const fs::path source = dir_ / "old.dbf";
    testenv::WriteBytes(dir_ / "dbf.pl", R"(
use XBase;
my $t = XBase->create(name => $ARGV[0], field_names => ['SURNAME', 'GIVEN', 'TOWN'],
    field_types => ['C', 'C', 'C'], field_lengths => [20, 20, 20],
    field_decimals => [0, 0, 0]) or die XBase->errstr;
$t->set_record(0, 'Adams', 'Ann', 'Austin');
$t->close;
)");
    ASSERT_EQ(testenv::Run("perl " + testenv::ShellQuote((dir_ / "dbf.pl").string()) + " " +
                           testenv::ShellQuote(source.string()))
                  .exitCode,
              0);
    actions_.push_back([](QWidget* w) {
        auto* d = dynamic_cast<DbaseImportDialog*>(w);
        ASSERT_NE(d, nullptr);
        const std::pair<int, int> pairs[] = {{0, 0}, {13, 1}, {3, 2}};  // LNAME, FNAME, CITY
        for (auto [contact, from] : pairs) {
            d->contactList()->setCurrentRow(contact);
            d->sourceList()->setCurrentRow(from);
            d->IMPORT_DBASEMSGPROC(DbaseImportDialog::kAssign);
        }
        d->IMPORT_DBASEMSGPROC(DbaseImportDialog::kOk);
    });
    chooseFile(source);
    run(cmd::ImportDbase);
    EXPECT_EQ(app_.contactFile.total(), 3u);
    EXPECT_GE(window_->children().listOps->rowCount(), 3);

    // 3. Both text layouts and a vCard file, in name order.
    chooseFile(dir_ / "out.txt");
    run(cmd::ExportDelimited);
    const std::string delimited = testenv::ReadBytes(dir_ / "out.txt");
    EXPECT_EQ(delimited.substr(0, 15), "\"Ann\",\"Adams\",\"");
    EXPECT_NE(delimited.find("\"Bob\",\"Brown\",\"Acme Corp\""), std::string::npos);
    EXPECT_NE(delimited.find("\"Cy\",\"Clark\",\"IBM\""), std::string::npos);
    chooseFile(dir_ / "out.fix");
    run(cmd::ExportFixed);
    EXPECT_EQ(fs::file_size(dir_ / "out.fix"), 3u * kFixedLineBytes);
    chooseFile(dir_ / "all.vcf");
    run(cmd::ExportVCard);
    const auto before = testenv::ReadRecords(dir_ / "TELVORA.DBF");
    ASSERT_EQ(before.size(), 3u);

    // 4. A new contact file, filled from the vCard file.
    chooseFile(dir_ / "NEW.DBF");
    run(cmd::New);
    ASSERT_EQ(app_.contactFile.total(), 0u);
    chooseFile(dir_ / "all.vcf");
    run(cmd::ImportVCard);
    auto after = testenv::ReadRecords(dir_ / "NEW.DBF");
    ASSERT_EQ(after.size(), 3u);
    // A blank ISMEMO (a dBase record with nothing mapped there) and "F" both say: no note.
    auto byName = [](std::vector<testenv::Record> v) {
        for (auto& r : v)
            if (r["ISMEMO"].empty())
                r["ISMEMO"] = "F";
        std::sort(v.begin(), v.end(),
                  [](const auto& a, const auto& b) { return a.at("LNAME") < b.at("LNAME"); });
        return v;
    };
    EXPECT_EQ(byName(after), byName(before));
    EXPECT_EQ(app_.contactFile.total(), 3u);
    EXPECT_TRUE(actions_.empty());
    for (const testenv::ShownBox& b : ui_.boxes)
        ADD_FAILURE() << "unexpected box: " << b.text.toStdString();
}

// The contact file is lost (another user took it alone while File > Open said why the chosen
// file was no contact file): the exports and the vCard import have nothing to work on and
// ask for no file, as printing and Find do; before, they asked for a file and then did
// nothing and said nothing.
TEST_F(ExchangeProgram, WithoutAContactFileTheExportsAndImportsAskForNothing) {
    const fs::path junk = dir_ / "NotContacts.DBF";
    testenv::MakeTable(junk, ContactFields() + 1, nullptr);  // 18 fields
    std::optional<testenv::PeerProcess> taker;
    ui_.whileShown = [&](const testenv::ShownBox&) {
        if (!taker) {
            taker.emplace(
                std::vector<std::string>{"hold", (dir_ / "TELVORA.DBF").string(), "exclusive"});
            EXPECT_EQ(taker->readLine(), "open");
        }
    };
    chooseFile(junk);
    run(cmd::Open);
    ui_.whileShown = nullptr;
    ASSERT_EQ(app_.contactFile.data(), nullptr);
    ASSERT_FALSE(ui_.boxes.empty());
    ASSERT_EQ(ui_.boxes.back().text, res::LoadString(50));

    for (int command : {cmd::ExportDelimited, cmd::ExportFixed, cmd::ExportVCard, cmd::ImportVCard,
                        cmd::PrintNames, cmd::PrintAll, cmd::Find}) {
        SCOPED_TRACE(command);
        ui_.boxes.clear();
        ui_.fileRequests.clear();
        ui_.printDialogPrinters.clear();
        chooseFile(dir_ / "out.txt");  // what the user would pick, were a file asked for
        window_->runCommand(command);
        QApplication::processEvents();
        EXPECT_TRUE(ui_.fileRequests.empty());
        EXPECT_TRUE(ui_.printDialogPrinters.empty());
        EXPECT_TRUE(ui_.boxes.empty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ui_.files.clear();
    }
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));
}

}  // namespace

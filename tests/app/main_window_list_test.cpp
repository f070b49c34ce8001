// The main window with its real children (the list view's) over a real contact file,
// offscreen: resizing keeps the list's top record and selected row, closing saves, a pack
// renumbers the rows, and a previous file that cannot come back leaves the window without one.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/main_window.h"
#include "app/menu_bar.h"
#include "core/app.h"
#include "core/command_ids.h"
#include "core/contact_schema.h"
#include "core/data_file_lifecycle.h"
#include "core/record_store.h"
#include "listview/create_main_children.h"
#include "platform/profile.h"
#include "resources/strings.h"
#include "tests/core/contact_fixture.h"
#include "tests/core/peer_process.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_env.h"

using namespace tv;

namespace {

class MainWindowListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::remove(testenv::settingsDir() / "TVPX.INI");
        path_ =
            testenv::testDir() /
            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".DBF");
        app_.contactPath = QString::fromStdString(path_.string());
        app_.createMainChildren = listview::CreateMainChildren;
        window_ = std::make_unique<MainWindow>(app_);
        // No file there yet: the program asks to create it and the user says Yes.
        ASSERT_TRUE(StartContactFile());
        for (int i = 0; i < 120; ++i) {
            std::snprintf(app_.contactRecord.LNAME, sizeof app_.contactRecord.LNAME, "Name%03d", i);
            std::snprintf(app_.contactRecord.PHONE, sizeof app_.contactRecord.PHONE, "555-%04d", i);
            long recno = 0;
            ASSERT_EQ(app_.contactFile.AppendContact(app_.contactRecord, recno), 0);
        }
        CountContacts();
        list().ReadFirst();
        list().ReadLast();
        window_->resize(700, 500);
        window_->show();
        window_->layoutChildren();
        QApplication::processEvents();
    }
    void TearDown() override { window_.reset(); }

    RecordListOps& list() { return *window_->children().listOps; }
    void resizeTo(int w, int h) {
        window_->resize(w, h);
        QApplication::processEvents();
    }

    testenv::ScriptedUi ui_;
    App app_{ui_};
    std::filesystem::path path_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace

TEST_F(MainWindowListTest, ResizingKeepsTheTopRecordAndTheSelectedRowIndex) {
    const int before = list().rowCount();
    ASSERT_GT(before, 5);
    list().ShowFromRecord(list().RecordOfRow(4));  // scroll a little into the file
    list().selectRow(3);
    const long top = list().RecordOfRow(0);
    ASSERT_NE(top, 0);

    resizeTo(700, 350);
    EXPECT_LT(list().rowCount(), before);
    EXPECT_EQ(list().RecordOfRow(0), top);
    EXPECT_EQ(list().selectedRow(), 3);

    resizeTo(700, 700);
    EXPECT_GT(list().rowCount(), before);
    EXPECT_EQ(list().RecordOfRow(0), top);
    EXPECT_EQ(list().selectedRow(), 3);

    // The list's widget sits where the layout puts it.
    const QWidget* listWidget = window_->children().list;
    EXPECT_EQ(listWidget->geometry().top(), 72);
    EXPECT_EQ(listWidget->geometry().height(), window_->client()->height() - 96);
}

TEST_F(MainWindowListTest, ExitStoresTheRectangleAndClosesTheFile) {
    window_->WNDPROC(cmd::Exit);
    QApplication::processEvents();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_NE(profile::GetPrivateProfileString(QStringLiteral("TVxy"), QStringLiteral("w0"),
                                               QString(), 20, QStringLiteral("TVPX.INI")),
              QString());
    EXPECT_EQ(app_.contactFile.data(), nullptr);
    // The per-file state of the file was saved beside the program.
    EXPECT_TRUE(std::filesystem::exists(testenv::homeDir() / "tvpxcfg.dat"));
}

TEST_F(MainWindowListTest, AfterAPackTheRowsNameTheRecordsTheyShow) {
    for (long r = 1; r <= 5; ++r)
        ASSERT_EQ(app_.contactFile.DeleteContact(r), 0);  // Name000 .. Name004
    list().FillFromTop();
    ASSERT_EQ(ReadContact(list().RecordOfRow(0)), 0);
    ASSERT_STREQ(app_.contactRecord.LNAME, "Name005");

    // The pack renumbers the records behind the rows: Name005 is record 1 now.
    window_->WNDPROC(cmd::Pack);
    ASSERT_EQ(CountContacts(), 115u);
    for (int row = 0; row < 3; ++row) {
        ASSERT_EQ(ReadContact(list().RecordOfRow(row)), 0);
        char expected[16];
        std::snprintf(expected, sizeof expected, "Name%03d", row + 5);
        EXPECT_STREQ(app_.contactRecord.LNAME, expected) << row;
    }
}

// File > Open of a file that is not a contact file while another user takes this one alone:
// the previous file cannot come back, and the window shows no file until one opens.
TEST_F(MainWindowListTest, APreviousFileThatCannotBeOpenedAgainLeavesTheWindowWithoutAFile) {
    const std::filesystem::path junk = testenv::testDir() / "NotContacts.DBF";
    testenv::MakeTable(junk, ContactFields() + 1, nullptr);  // 18 fields
    ASSERT_GT(list().rowCount(), 0);
    ui_.boxes.clear();  // the start-up's, creating the file
    std::optional<testenv::PeerProcess> taker;
    ui_.whileShown = [&](const testenv::ShownBox&) {
        if (!taker) {
            taker.emplace(std::vector<std::string>{"hold", path_.string(), "exclusive"});
            EXPECT_EQ(taker->readLine(), "open");
        }
    };
    ui_.files = {{QString::fromStdString(junk.string()), 0}};
    window_->WNDPROC(cmd::Open);
    ui_.whileShown = nullptr;
    QApplication::processEvents();
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[0].text, res::LoadString(51));
    EXPECT_EQ(ui_.boxes[1].text, res::LoadString(50));
    EXPECT_EQ(app_.contactFile.data(), nullptr);
    EXPECT_EQ(list().rowCount(), 0);
    EXPECT_EQ(app_.statusText, RestingStatusText(0));
    for (int id : {cmd::AddRecord, cmd::EditRecord, cmd::DeleteRecord, cmd::ImportDelimited})
        EXPECT_FALSE(window_->menus().action(id)->isEnabled()) << id;

    taker->finish();
    ui_.files = {{QString::fromStdString(path_.string()), 0}};
    window_->WNDPROC(cmd::Open);
    QApplication::processEvents();
    EXPECT_EQ(ui_.boxes.size(), 2u);
    EXPECT_GT(list().rowCount(), 0);
    EXPECT_EQ(app_.statusText, RestingStatusText(120));
    for (int id : {cmd::AddRecord, cmd::EditRecord, cmd::DeleteRecord, cmd::ImportDelimited})
        EXPECT_TRUE(window_->menus().action(id)->isEnabled()) << id;
}

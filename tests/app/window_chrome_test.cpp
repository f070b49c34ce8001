// The window chrome inside the real main window over a real contact file, offscreen: a click
// on a sortable caption of the heading sorts the list through the main window's sort
// command, a phone caption does nothing, and the number-choice commands (F5-F7) reach
// the top bar's check boxes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "app/main_window.h"
#include "app/menu_bar.h"
#include "core/app.h"
#include "core/command_ids.h"
#include "core/data_file_lifecycle.h"
#include "core/record_store.h"
#include "listview/column_heading.h"
#include "listview/create_main_children.h"
#include "listview/picture_button.h"
#include "listview/top_bar.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_env.h"

namespace {

class WindowChromeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::remove(testenv::settingsDir() / "TVPX.INI");
        // A fresh contact file for every test, also when they share one process.
        for (const char* ext : {".DBF", ".MDX", ".DBT"})
            std::filesystem::remove(testenv::testDir() / (std::string("FURNWIN") + ext));
        app_.contactPath = QString::fromStdString((testenv::testDir() / "FURNWIN.DBF").string());
        app_.createMainChildren = listview::CreateMainChildren;
        tv::LoadSettings(app_.settings);
        window_ = std::make_unique<tv::MainWindow>(app_);
        ASSERT_TRUE(tv::StartContactFile());  // no file yet: the user agrees to create it
        // Names and companies run in opposite orders.
        for (int i = 0; i < 60; ++i) {
            std::snprintf(app_.contactRecord.LNAME, sizeof app_.contactRecord.LNAME, "Name%02d", i);
            std::snprintf(app_.contactRecord.COMPANY, sizeof app_.contactRecord.COMPANY,
                          "Company%02d", 59 - i);
            std::snprintf(app_.contactRecord.PHONE, sizeof app_.contactRecord.PHONE, "555-%04d", i);
            long recno = 0;
            ASSERT_EQ(app_.contactFile.AppendContact(app_.contactRecord, recno), 0);
        }
        tv::CountContacts();
        list().ReadFirst();
        list().ReadLast();
        window_->resize(800, 500);
        window_->show();
        window_->layoutChildren();
        QApplication::processEvents();
    }
    void TearDown() override { window_.reset(); }

    tv::RecordListOps& list() { return *window_->children().listOps; }
    listview::ColumnHeading& heading() {
        return *dynamic_cast<listview::ColumnHeading*>(window_->children().heading);
    }
    listview::TopBar& topBar() {
        return *dynamic_cast<listview::TopBar*>(window_->children().topBar);
    }

    testenv::ScriptedUi ui_;
    tv::App app_{ui_};
    std::unique_ptr<tv::MainWindow> window_;
};

TEST_F(WindowChromeTest, TheRecordCountIsShownFromTheStart) {
    // Showing, activating and laying out the window run the clock update.
    EXPECT_EQ(app_.statusText, QStringLiteral("Total number of records. 60"));
    app_.statusText = QStringLiteral("Choose the display options");  // menu help
    window_->resize(820, 520);
    QApplication::processEvents();
    EXPECT_EQ(app_.statusText, QStringLiteral("Total number of records. 60"));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_F(WindowChromeTest, ANewCountIsRepaintedAtOnce) {
    // A record added (by a dialog, an import) and counted again: the status panel shows
    // the new total without waiting for anything else to repaint it.
    long recno = 0;
    std::snprintf(app_.contactRecord.LNAME, sizeof app_.contactRecord.LNAME, "Added");
    ASSERT_EQ(app_.contactFile.AppendContact(app_.contactRecord, recno), 0);
    QWidget* statusPanel = window_->children().panels[2];
    ASSERT_NE(statusPanel, nullptr);
    PaintCounter counter(statusPanel);
    tv::CountContacts();
    QApplication::processEvents();
    EXPECT_EQ(app_.statusText, QStringLiteral("Total number of records. 61"));
    EXPECT_GT(counter.paints, 0);
}

TEST_F(WindowChromeTest, ClickingTheCompanyCaptionSortsByCompany) {
    ASSERT_GT(list().rowCount(), 5);
    EXPECT_EQ(list().RecordOfRow(0), 1);  // by name: Name00 first
    // Business Ph. (column 6) has no tag: nothing happens.
    QTest::mouseClick(&heading(), Qt::LeftButton, {}, QPoint(680, 10));
    EXPECT_EQ(app_.contactFile.view.sortTag, "NAME_T");
    EXPECT_EQ(list().RecordOfRow(0), 1);
    // Company (column 3) sorts by company: Company00 is record 60.
    QTest::mouseClick(&heading(), Qt::LeftButton, {}, QPoint(400, 10));
    EXPECT_EQ(app_.contactFile.view.sortTag, "COMPANY_T");
    EXPECT_EQ(list().RecordOfRow(0), 60);
    EXPECT_EQ(list().RecordOfRow(1), 59);
    // Name (column 1) sorts back by name.
    QTest::mouseClick(&heading(), Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(app_.contactFile.view.sortTag, "NAME_T");
    EXPECT_EQ(list().RecordOfRow(0), 1);
}

TEST_F(WindowChromeTest, TheAddEntryAndButtonRunTheRecordDialogsCommand) {
    // Add record is the record dialogs' own command: the button runs it, and its entry and
    // key do not depend on what the button is given.
    QAction* add = window_->menus().action(cmd::AddRecord);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(topBar().serves(cmd::TopBarAdd));
    topBar().setAction(cmd::TopBarAdd, nullptr);
    EXPECT_FALSE(topBar().serves(cmd::TopBarAdd));
    EXPECT_TRUE(add->isEnabled());
}

TEST_F(WindowChromeTest, NumberChoiceCommandsReachTheCheckBoxes) {
    listview::TopBar& bar = topBar();
    EXPECT_TRUE(window_->WNDPROC(112));  // F6: Residence
    EXPECT_FALSE(bar.numberBox(ctl::TopBarBusinessBox)->isChecked());
    EXPECT_TRUE(bar.numberBox(ctl::TopBarResidenceBox)->isChecked());
    EXPECT_EQ(app_.contactFile.view.numberResidence, 1);
    // A click on a check box goes through the main window as well.
    bar.numberBox(ctl::TopBarExtBox)->click();
    EXPECT_TRUE(bar.numberBox(ctl::TopBarExtBox)->isChecked());
    EXPECT_FALSE(bar.numberBox(ctl::TopBarResidenceBox)->isChecked());
    EXPECT_EQ(app_.contactFile.view.numberExt, 1);
    EXPECT_EQ(app_.contactFile.view.numberResidence, 0);
}

}  // namespace

// A subsystem installs a command and a top bar button through the registry alone: the
// menu item, its key and the button all run the one handler, greyed with a read-only file.
TEST_F(WindowChromeTest, ASubsystemInstallsItsCommandAndButtonThroughTheRegistry) {
    tv::CommandRegistry& registry = *window_;
    EXPECT_EQ(registry.window(), window_.get());
    EXPECT_EQ(registry.recordList(), window_->children().listOps);
    EXPECT_EQ(&registry.app(), &app_);

    std::vector<long> runs;
    registry.setCommandHandler(cmd::AddRecord, [&](long lParam) { runs.push_back(lParam); });
    registry.setTopBarCommand(cmd::TopBarAdd, cmd::AddRecord);
    QAction* add = window_->menus().action(cmd::AddRecord);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isEnabled());
    add->trigger();
    listview::PictureButton* button = topBar().button(cmd::TopBarAdd);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(registry.runCommand(cmd::AddRecord, 7));
    EXPECT_EQ(runs, (std::vector<long>{0, 0, 7}));

    tv::SetReadOnlyUi(false);  // a file opened read-only
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(registry.runCommand(cmd::AddRecord));
    tv::SetReadOnlyUi(true);
    EXPECT_TRUE(add->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs.size(), 4u);
}

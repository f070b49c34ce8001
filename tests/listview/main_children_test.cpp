// The main window's children as CreateMainChildren builds them, on a real contact file:
// their order, and the routes between the list, the bars and the main window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <utility>
#include <vector>

#include "core/app.h"
#include "core/command_ids.h"
#include "core/file_state.h"
#include "core/settings.h"
#include "listview/alphabet_bar.h"
#include "listview/create_main_children.h"
#include "listview/top_bar.h"
#include "tests/listview/contact_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_env.h"

namespace listtest {
namespace {

class MainChildrenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        people_ = MakePeople(120, {{30, "Smith"}});
        const std::string path = (testenv::testDir() / "CHILDREN.DBF").string();
        WriteContactFile(path, people_);
        app_ = std::make_unique<tv::App>(ui_);
        tv::LoadSettings(app_->settings);
        tv::ContactFile& f = app_->contactFile;
        db::D4INIT(f.code());
        f.setData(db::D4OPEN(f.code(), path));
        ASSERT_NE(f.data(), nullptr);
        f.sortTagHandle = db::D4TAG(f.data(), "NAME_T");
        db::D4TAG_SELECT(f.data(), f.sortTagHandle);
        QObject::connect(&app_->mainWindowLink, &tv::MainWindowLink::commandRequested,
                         [this](int command, long lParam) { sent_.emplace_back(command, lParam); });

        main_ = std::make_unique<QWidget>();
        main_->resize(800, 600);
        children_ = listview::CreateMainChildren(*app_, main_.get());
        const int lh = QFontMetrics(children_.list->font()).height();
        children_.list->setGeometry(0, 100, 800, 15 * lh + lh / 2);
        main_->show();
        children_.listOps->FillFromTop();
    }
    void TearDown() override {
        main_.reset();  // the children and the logic behind them go with the main window
        db::D4CLOSE_ALL(app_->contactFile.code());
        app_->contactFile.setData(nullptr);
    }

    std::vector<Person> people_;
    testenv::ScriptedUi ui_;
    std::unique_ptr<tv::App> app_;
    std::unique_ptr<QWidget> main_;
    tv::MainChildren children_;
    std::vector<std::pair<int, long>> sent_;
};

TEST_F(MainChildrenTest, ChildrenComeInTheirOrderAndTheListHoldsTheFirstPage) {
    const QObjectList& kids = main_->children();
    auto at = [&](QWidget* w) { return kids.indexOf(w); };
    ASSERT_GE(at(children_.topBar), 0);
    EXPECT_LT(at(children_.topBar), at(children_.alphaBar));
    EXPECT_LT(at(children_.alphaBar), at(children_.list));
    EXPECT_LT(at(children_.list), at(children_.heading));
    for (QWidget* panel : children_.panels)
        EXPECT_LT(at(children_.heading), at(panel));
    EXPECT_EQ(children_.list->property("controlId").toInt(), 4016);

    EXPECT_EQ(children_.listOps->rowCount(), 15);
    EXPECT_EQ(children_.listOps->RecordOfRow(0), NameOrder(people_)[0]);
}

TEST_F(MainChildrenTest, TheListSendsDialAndRecordInformationToTheMainWindow) {
    children_.listOps->selectRow(2);
    QTest::keyClick(children_.list, Qt::Key_Return);
    const int y = QFontMetrics(children_.list->font()).height() * 4 + 1;
    QTest::mouseClick(children_.list, Qt::RightButton, Qt::NoModifier, QPoint(20, y));
    const std::vector<std::pair<int, long>> expected = {{4016, 2}, {600, 0}};
    EXPECT_EQ(sent_, expected);
    EXPECT_EQ(children_.listOps->selectedRow(), 4);
}

TEST_F(MainChildrenTest, TheAlphabetBarAndTheBoxTypeAheadThroughTheList) {
    auto* alpha = static_cast<listview::AlphabetBar*>(children_.alphaBar);
    ASSERT_TRUE(alpha->typeAhead);
    alpha->typeAhead(QLatin1Char('s'));
    ASSERT_GE(children_.listOps->selectedRow(), 0);
    EXPECT_EQ(children_.listOps->RecordOfRow(children_.listOps->selectedRow()), 30);
    EXPECT_EQ(children_.listOps->CurrentRecNo(), 30);

    // Typing in the speed search box seeks the same way; the list moves, the box keeps
    // what was typed.
    children_.listOps->FillFromTop();
    auto* bar = static_cast<listview::TopBar*>(children_.topBar);
    ASSERT_NE(bar->speedBox()->lineEdit(), nullptr);
    QTest::keyClicks(bar->speedBox()->lineEdit(), QStringLiteral("sm"));
    ASSERT_GE(children_.listOps->selectedRow(), 0);
    EXPECT_EQ(children_.listOps->RecordOfRow(children_.listOps->selectedRow()), 30);
}

TEST_F(MainChildrenTest, TheListPaintsTheColourOfTheSettings) {
    auto colourBelowTheRows = [&] {
        const QImage img = children_.list->grab().toImage();
        return img.pixelColor(10, img.height() - 2);
    };
    EXPECT_EQ(colourBelowTheRows(), QColor(0, 128, 128));  // the default
    app_->settings.RColor = 200;
    app_->settings.GColor = 10;
    app_->settings.BColor = 30;
    EXPECT_EQ(colourBelowTheRows(), QColor(200, 10, 30));
}

TEST_F(MainChildrenTest, TheTopBarServesACommandOnceItHasItsAction) {
    ASSERT_TRUE(children_.topBarServes);
    EXPECT_FALSE(children_.topBarServes(101));
    EXPECT_FALSE(children_.topBarServes(112));
    auto* bar = static_cast<listview::TopBar*>(children_.topBar);
    bar->setAction(101, [] {});
    EXPECT_TRUE(children_.topBarServes(101));
    EXPECT_FALSE(children_.topBarServes(999));
}

TEST_F(MainChildrenTest, NoDeleteWhileADialBoxIsOpen) {
    auto* box = new QWidget(main_.get(), Qt::Window);
    app_->mainWindowLink.setDialBox(box);
    children_.listOps->selectRow(1);
    children_.listOps->DeleteSelectedRecord();
    EXPECT_TRUE(ui_.boxes.empty());
    delete box;  // Save / Exit: the box goes
    children_.listOps->DeleteSelectedRecord();
    ASSERT_EQ(ui_.boxes.size(), 1u);  // the confirmation now
}

}  // namespace

// The top bar may go before the main window and the list that call it: the calls then do
// nothing (no call into a deleted bar; the sanitizer build checks) and serve nothing.
TEST_F(MainChildrenTest, NothingReachesATopBarThatIsGone) {
    int changes = 0;
    QObject watcher;
    children_.watchTopBarServes(&watcher, [&](int) { ++changes; });
    children_.setTopBarAction(cmd::TopBarAdd, [] {});
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(children_.topBarServes(cmd::TopBarAdd));

    delete children_.topBar;
    children_.topBarCommand(cmd::TopBarAdd);
    children_.setTopBarAction(cmd::TopBarAdd, [] { ADD_FAILURE() << "ran without its bar"; });
    EXPECT_FALSE(children_.topBarServes(cmd::TopBarAdd));
    children_.watchTopBarServes(&watcher, [&](int) { ++changes; });
    tv::FileViewState view;
    view.history = {"kept"};
    children_.collectViewState(view);  // the bar held the history: it stays as it was
    EXPECT_EQ(view.history, std::vector<std::string>{"kept"});
    children_.applyViewState(view);
    children_.list->setFocus();
    QTest::keyClick(children_.list, Qt::Key_Insert);  // the list asks the bar to add
    QTest::keyClick(children_.list, Qt::Key_Tab);     // and for the speed search box
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_TRUE(sent_.empty());
}

// Whoever watches the top bar may go first: the bar's later changes reach nobody.
TEST_F(MainChildrenTest, ATopBarWatcherThatIsGoneIsNotTold) {
    int changes = 0;
    auto watcher = std::make_unique<QObject>();
    children_.watchTopBarServes(watcher.get(), [&](int) { ++changes; });
    watcher.reset();
    auto* bar = static_cast<listview::TopBar*>(children_.topBar);
    bar->setAction(cmd::TopBarSearch, [] {});
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(children_.topBarServes(cmd::TopBarSearch));
}

}  // namespace listtest

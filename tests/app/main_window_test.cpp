// The main window on real widgets (offscreen): its menu, command routing, menu help and
// help mode, the dial command, closing and the stored rectangle.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <set>

#include "app/menu_bar.h"
#include "core/app.h"
#include "core/command_ids.h"
#include "listview/about_box.h"
#include "platform/help_viewer.h"
#include "platform/profile.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_env.h"

using namespace tv;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

QString tvxy(const char* key) {
    return profile::GetPrivateProfileString(S("TVxy"), S(key), S("none"), 20, S("TVPX.INI"));
}

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::remove(testenv::settingsDir() / "TVPX.INI");
        app_.createMainChildren = [this](App&, QWidget* parent) { return makeChildren(parent); };
    }

    // Children as plain widgets with a top bar that records what it is asked.
    MainChildren makeChildren(QWidget* parent) {
        MainChildren c;
        c.topBar = new QWidget(parent);
        c.alphaBar = new QWidget(parent);
        c.heading = new QWidget(parent);
        c.list = new QWidget(parent);
        c.list->setFocusPolicy(Qt::StrongFocus);
        for (auto& p : c.panels)
            p = new QWidget(parent);
        c.topBarCommand = [this](int id) { topBarCommands_.push_back(id); };
        return c;
    }

    MainWindow& window() {
        if (!window_)
            window_ = std::make_unique<MainWindow>(app_);
        return *window_;
    }

    // Opens top-level popup `p` and highlights `action` (null: the popup itself), then
    // presses F1 in the menu, as a user does.
    void pressF1In(QMenu* menu, QAction* action) {
        menu->popup(QPoint(10, 10));
        QApplication::processEvents();
        if (action)
            menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_F1);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    testenv::ScriptedUi ui_;
    App app_{ui_};
    std::unique_ptr<MainWindow> window_;
    std::vector<int> topBarCommands_;
};

QAction* findAction(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = findAction(a->menu(), text))
                return inner;
    }
    return nullptr;
}

}  // namespace

TEST_F(MainWindowTest, TheMenuHoldsEveryCommandWithItsTextAndKey) {
    MainWindow& w = window();
    EXPECT_EQ(w.windowTitle(), S("Telvora Corporate Edition"));
    struct Case {
        int id;
        const char* text;
        const char* keys;
    } cases[] = {
        {1010, "&New...", ""},
        {1025, "&Open...", ""},
        {1030, "&Delimited ASCII File...", ""},
        {1031, "d&Base III/IV...", ""},
        {116, "Telvora DBF files...", ""},
        {118, "Telvora S.E v2.1 TVB files...", ""},
        {108, "Direkto db&f...", ""},
        {109, "Direkto db&s (buss. 10,000)...", ""},
        {1032, "vCard files...", ""},
        {1072, "&Delimited ASCII...", ""},
        {1071, "&Fixed lenght ASCII...", ""},
        {1073, "vCard...", ""},
        {1050, "Print &Names and Numbers only", ""},
        {1051, "Print &All Fields", ""},
        {1070, "Printer &setup...", ""},
        {1060, "Printer &font...", ""},
        {1200, "E&xit", ""},
        {2350, "&Add record...", "Ctrl+A"},
        {2150, "&Edit record...", "Ctrl+E"},
        {2100, "&Delete...", ""},
        {2400, "A&ttach note...", "Ctrl+N"},
        {2050, "&Copy", "Ctrl+Ins"},
        {2250, "&Find...", "Shift+F3"},
        {600, "&Record Info...", "Ctrl+I"},
        {2415, "&View Log...", ""},
        {2417, "&Deleted Records...", ""},
        {2430, "By &Name         ", ""},
        {2442, "By &Company name ", ""},
        {2444, "By &City         ", ""},
        {2446, "By &State        ", ""},
        {2448, "By &Department   ", ""},
        {2449, "By &Location     ", ""},
        {3050, "&Modem settings...", ""},
        {3080, "&Redial settings...", ""},
        {110, "&Speed Search Setting...", ""},
        {4050, "&Display...", "Ctrl+D"},
        {4075, "&Colors...", "Ctrl+O"},
        {4070, "&Field Names...", "Ctrl+F"},
        {4077, "&List View...", "Ctrl+L"},
        {532, "Change &Alphabet... ", ""},
        {5400, "&Manual dial...", "Ctrl+M"},
        {114, "Clip&board Dialing", "Ctrl+B"},
        {5200, "Help &index", "F1"},
        {5150, "&Keys help", ""},
        {5100, "&Extended help", ""},
        {5050, "&Help for help", ""},
        {5250, "&About...", ""},
    };
    for (const Case& c : cases) {
        QAction* a = w.menus().action(c.id);
        ASSERT_NE(a, nullptr) << c.id;
        EXPECT_EQ(a->text(), S(c.text)) << c.id;
        EXPECT_EQ(a->shortcut(), QKeySequence(S(c.keys))) << c.id;
    }
    // Keys without a menu item.
    struct Key {
        int id;
        const char* keys;
    } keys[] = {{6000, "Ctrl+Shift+I"}, {111, "F5"}, {112, "F6"}, {113, "F7"}};
    for (const Key& k : keys) {
        ASSERT_NE(w.menus().action(k.id), nullptr) << k.id;
        EXPECT_EQ(w.menus().action(k.id)->shortcut(), QKeySequence(S(k.keys))) << k.id;
    }
    // Popup positions that menu help counts on.
    EXPECT_EQ(w.menus().popup(1)->title(), S("&Edit"));
    EXPECT_EQ(w.menus().popup(2)->actions().at(3)->menu()->title(), S("&Sort"));
    EXPECT_EQ(w.menus().popup(4)->title(), S("&Options"));
}

TEST_F(MainWindowTest, CommandsNothingServesAreGreyedAndDoNotRun) {
    MainWindow& w = window();
    // A menu command no subsystem serves yet (they install theirs as they land).
    int id = 0;
    for (int candidate : {cmd::DeletedRecords, cmd::RecordInfo, cmd::Find, cmd::FieldNames,
                          cmd::ListView, cmd::SpeedSearchSetting, cmd::ExportFixed,
                          cmd::ExportDelimited, cmd::ImportDelimited, cmd::ViewLog})
        if (w.menus().action(candidate) && !w.hasCommandHandler(candidate)) {
            id = candidate;
            break;
        }
    if (id == 0)
        GTEST_SKIP() << "every candidate command is served";
    EXPECT_FALSE(w.menus().action(id)->isEnabled());
    EXPECT_FALSE(w.WNDPROC(id));

    int runs = 0;
    long seen = -1;
    w.setCommandHandler(id, [&](long lParam) {
        ++runs;
        seen = lParam;
    });
    EXPECT_TRUE(w.menus().action(id)->isEnabled());
    w.menus().action(id)->trigger();
    EXPECT_TRUE(w.WNDPROC(id, 7));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(seen, 7);

    w.setCommandEnabled(id, false);  // e.g. a read-only file
    EXPECT_FALSE(w.menus().action(id)->isEnabled());
    EXPECT_FALSE(w.WNDPROC(id));
    EXPECT_EQ(runs, 2);
}

TEST_F(MainWindowTest, MenuEntriesOfTopBarButtonsRunTheirOwnSubsystemsCommand) {
    MainWindow& w = window();
    // Add, edit, find and attach note are served by the record dialogs themselves (with no
    // file open they do nothing or say no record is selected); the top bar is not asked.
    // Manual dial (5400) and clipboard dialing (114) are dialing's own commands, which its
    // top bar buttons 107 and 112 run (dialing's tests run them).
    for (int menu : {2350, 2150, 2250, 2400}) {
        topBarCommands_.clear();
        EXPECT_TRUE(w.WNDPROC(menu)) << menu;
        EXPECT_TRUE(topBarCommands_.empty()) << menu;
    }
}

TEST_F(MainWindowTest, HelpCommandsOpenTheirTopics) {
    MainWindow& w = window();
    struct Case {
        int id;
        const char* file;
        ui::HelpCommand command;
        int context;
    } cases[] = {
        {5000, "WINHELP.HLP", ui::HelpCommand::Index, 0},
        {5050, "WINHELP.HLP", ui::HelpCommand::Index, 0},
        {5100, "TVPX.HLP", ui::HelpCommand::Context, 5100},
        {5150, "TVPX.HLP", ui::HelpCommand::Context, 5503},
        {5200, "TVPX.HLP", ui::HelpCommand::Index, 0},
    };
    for (const Case& c : cases) {
        ui_.helps.clear();
        ASSERT_TRUE(w.WNDPROC(c.id)) << c.id;
        ASSERT_EQ(ui_.helps.size(), 1u) << c.id;
        EXPECT_EQ(ui_.helps[0].file, S(c.file)) << c.id;
        EXPECT_EQ(ui_.helps[0].command, c.command) << c.id;
        EXPECT_EQ(ui_.helps[0].context, c.context) << c.id;
    }
}

TEST_F(MainWindowTest, F1OnAHighlightedItemOpensItsTopicInsteadOfRunningIt) {
    MainWindow& w = window();
    w.show();
    int opened = 0;
    w.setCommandHandler(cmd::Open, [&](long) { ++opened; });
    QMenu* file = w.menus().popup(0);
    pressF1In(file, w.menus().action(cmd::Open));
    ASSERT_EQ(ui_.helps.size(), 1u);
    EXPECT_EQ(ui_.helps[0].file, S("TVPX.HLP"));
    EXPECT_EQ(ui_.helps[0].command, ui::HelpCommand::Context);
    EXPECT_EQ(ui_.helps[0].context, 1025);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(w.helpMode());
    EXPECT_FALSE(file->isVisible());

    // Help mode is over: the next command runs.
    w.WNDPROC(cmd::Open);
    EXPECT_EQ(opened, 1);
}

TEST_F(MainWindowTest, F1OnPopupsOpensTheirContexts) {
    MainWindow& w = window();
    w.show();
    pressF1In(w.menus().popup(1), nullptr);  // the Edit popup, nothing in it highlighted
    QMenu* view = w.menus().popup(2);
    pressF1In(view, view->actions().at(3));  // the Sort submenu's item in View
    pressF1In(w.menus().popup(4), nullptr);  // Options: help on help
    ASSERT_EQ(ui_.helps.size(), 3u);
    EXPECT_EQ(ui_.helps[0].context, 2000);
    EXPECT_EQ(ui_.helps[1].context, 3200);
    EXPECT_EQ(ui_.helps[2].file, S("WINHELP.HLP"));
    EXPECT_EQ(ui_.helps[2].command, ui::HelpCommand::Index);
    EXPECT_FALSE(w.helpMode());
}

TEST_F(MainWindowTest, InHelpModeACommandOpensItsTopicButHelpCommandsRun) {
    MainWindow& w = window();
    int added = 0;
    w.setCommandHandler(cmd::About, [&](long) { ++added; });
    w.onMenuF1();  // F1 in a menu with nothing highlighted leaves help mode on
    QApplication::processEvents();
    EXPECT_TRUE(w.helpMode());
    w.WNDPROC(cmd::About);
    EXPECT_EQ(added, 0);
    ASSERT_EQ(ui_.helps.size(), 1u);
    EXPECT_EQ(ui_.helps[0].context, cmd::About);

    w.onMenuF1();
    QApplication::processEvents();
    w.WNDPROC(cmd::HelpIndex);  // re-sent as an ordinary command
    ASSERT_EQ(ui_.helps.size(), 2u);
    EXPECT_EQ(ui_.helps[1].command, ui::HelpCommand::Index);
    EXPECT_FALSE(w.helpMode());
}

TEST_F(MainWindowTest, TheDialCommandMakesOneDialBoxOrEditsWithoutAModem) {
    MainWindow& w = window();
    int made = 0;
    w.setDialBoxFactory([&](QWidget* owner) {
        ++made;
        EXPECT_EQ(owner, &w);
        auto* box = new QWidget(owner, Qt::Window);
        box->setGeometry(50, 50, 450, 220);
        return box;
    });
    w.WNDPROC(cmd::Dial, 0);         // not a dial request
    w.WNDPROC(cmd::Dial, 1L << 16);  // another list notification
    EXPECT_EQ(made, 0);
    w.WNDPROC(cmd::Dial, 2L << 16);  // list double-click
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(app_.mainWindowLink.dialBoxOpen());
    w.WNDPROC(cmd::Dial, 2);  // a second one while the box is open
    EXPECT_EQ(made, 1);
    delete w.dialBox();
    EXPECT_FALSE(app_.mainWindowLink.dialBoxOpen());
    w.WNDPROC(cmd::Dial, 2);
    EXPECT_EQ(made, 2);

    app_.settings.Port = S("No Modem");
    topBarCommands_.clear();
    w.WNDPROC(cmd::Dial, 2L << 16);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(topBarCommands_, std::vector<int>{cmd::TopBarEdit});
}

TEST_F(MainWindowTest, ExitClosesAndStoresTheRectangle) {
    app_.instanceNumber = 2;
    MainWindow& w = window();
    w.move(30, 40);
    w.resize(500, 300);
    w.show();
    QApplication::processEvents();
    const QRect frame = w.geometry();
    w.WNDPROC(cmd::Exit);
    EXPECT_EQ(tvxy("x2"), S("none"));  // posted, not yet run
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(tvxy("x2"), QString::number(frame.left()));
    EXPECT_EQ(tvxy("y2"), QString::number(frame.top()));
    EXPECT_EQ(tvxy("w2"), QString::number(frame.left() + frame.width()));
    EXPECT_EQ(tvxy("h2"), QString::number(frame.top() + frame.height()));
    EXPECT_EQ(ui_.helps.back().command, ui::HelpCommand::Quit);
    EXPECT_FALSE(w.timerRunning(TIMER_STATUS));
}

TEST_F(MainWindowTest, NoRectangleFromAFifthInstanceOrAMinimisedWindow) {
    app_.instanceNumber = 4;
    window().show();
    window().close();
    EXPECT_EQ(tvxy("x4"), S("none"));

    window_.reset();
    app_.instanceNumber = 0;
    window().show();
    window().showMinimized();
    QApplication::processEvents();
    if (!window().isMinimized())
        GTEST_SKIP() << "this platform does not minimise windows";
    window().close();
    EXPECT_EQ(tvxy("x0"), S("none"));
}

TEST_F(MainWindowTest, TheMinimumSizeFollowsTheScrollAndAlphabetSettings) {
    app_.settings.Scroll = 1;
    app_.settings.Alpha = 1;
    EXPECT_EQ(window().minimumSize(), QSize(389, 220));
    app_.settings.Alpha = 0;
    window().applyDisplaySettings();
    EXPECT_EQ(window().minimumSize(), QSize(389, 200));
    window().resize(300, 100);
    EXPECT_GE(window().width(), 389);
}

TEST_F(MainWindowTest, ChildrenAreLaidOutForTheClientArea) {
    app_.settings.Alpha = 1;
    app_.settings.Bottons = 20;
    MainWindow& w = window();
    w.resize(640, 480);
    w.show();
    QApplication::processEvents();
    const int W = w.client()->width(), H = w.client()->height();
    const MainChildren& c = w.children();
    EXPECT_EQ(c.topBar->geometry(), QRect(-1, -1, W + 1, 55));
    EXPECT_EQ(c.alphaBar->geometry(), QRect(-1, 54, W + 1, 19));
    EXPECT_TRUE(c.alphaBar->isVisible());
    EXPECT_EQ(c.heading->geometry(), QRect(-1, 73, W + 1, 20));
    EXPECT_EQ(c.list->geometry(), QRect(-1, 92, W + 1, H - 116));
    EXPECT_EQ(c.panels[2]->geometry(), QRect(320, H - 22, W + 1, H - 103));
    EXPECT_TRUE(c.list->isVisible());

    app_.settings.Alpha = 0;
    w.applyDisplaySettings();
    EXPECT_FALSE(c.alphaBar->isVisible());
    EXPECT_EQ(c.list->geometry(), QRect(-1, 72, W + 1, H - 96));
}

TEST_F(MainWindowTest, MinimisedWithOntopTheWindowStaysOnTopUntilRestored) {
    app_.settings.Ontop = 1;
    MainWindow& w = window();
    w.show();
    w.showMinimized();
    QApplication::processEvents();
    if (!w.isMinimized())
        GTEST_SKIP() << "this platform does not minimise windows";
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(MainWindowTest, CenterOverMainPutsAWindowOnTheClientCentre) {
    MainWindow& w = window();
    w.move(100, 80);
    w.resize(600, 400);
    w.show();
    QApplication::processEvents();
    QWidget box(nullptr, Qt::Window);
    box.resize(200, 100);
    const QPoint centre = w.client()->mapToGlobal(QPoint(300, w.client()->height() / 2));
    auto boxCentre = [&] { return box.frameGeometry().topLeft() + QPoint(100, 50); };
    CenterOverMain(&box, 0);
    EXPECT_EQ(boxCentre(), centre);
    CenterOverMain(&box, 30);
    EXPECT_EQ(boxCentre(), centre + QPoint(0, 30));
    EXPECT_EQ(box.size(), QSize(200, 100));
}

TEST_F(MainWindowTest, AClickOnTheBackgroundPutsTheRestingStatusBack) {
    int repaints = 0;
    app_.createMainChildren = [&](App&, QWidget* parent) {
        MainChildren c = makeChildren(parent);
        c.repaintStatus = [&] { ++repaints; };
        return c;
    };
    MainWindow& w = window();
    w.show();
    app_.restingStatusText = S("Total number of records. 12");
    app_.statusText = S("Modem Response:  OK");
    QTest::mouseClick(w.client(), Qt::LeftButton, {}, QPoint(w.client()->width() - 2, 60));
    EXPECT_EQ(app_.statusText, S("Total number of records. 12"));
    EXPECT_EQ(repaints, 1);
}

TEST_F(MainWindowTest, F1InADialogOpensTheDialogsTopic) {
    MainWindow& w = window();
    w.show();
    QDialog dialog(&w);
    dialog.setProperty("helpContext", 3050);
    QLineEdit* edit = new QLineEdit(&dialog);
    dialog.show();
    QTest::keyClick(edit, Qt::Key_F1);
    ASSERT_EQ(ui_.helps.size(), 1u);
    EXPECT_EQ(ui_.helps[0].context, 3050);
    EXPECT_EQ(ui_.helps[0].file, S("TVPX.HLP"));
    // A window that is not a dialog (the dial box is one) answers the same way.
    QWidget popup(&w, Qt::Popup);
    popup.setProperty("helpContext", 4016);
    QLineEdit* note = new QLineEdit(&popup);
    popup.show();
    QTest::keyClick(note, Qt::Key_F1);
    ASSERT_EQ(ui_.helps.size(), 2u);
    EXPECT_EQ(ui_.helps[1].context, 4016);
    popup.hide();
    // F1 outside a dialog is the main window's accelerator, not a dialog's help.
    QTest::keyClick(w.children().list, Qt::Key_F1);
    int contexts = 0;
    for (const auto& h : ui_.helps)
        contexts += h.command == ui::HelpCommand::Context;
    EXPECT_EQ(contexts, 2);
}

TEST_F(MainWindowTest, OutOfMemoryStopTellsTheUserAndClosesDown) {
    MainWindow& w = window();
    w.show();
    QApplication::processEvents();
    OutOfMemoryStop();
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, S("Out of Memory.\nClose some programs and try again! "));
    EXPECT_EQ(ui_.boxes[0].caption, S("Telvora ERROR 102"));
    EXPECT_EQ(ui_.boxes[0].flags, unsigned(ui::MB_ICONSTOP));
    EXPECT_FALSE(w.isVisible());
    EXPECT_NE(tvxy("x0"), S("none"));  // hidden is not minimised: the rectangle is kept
    EXPECT_FALSE(w.timerRunning(TIMER_STATUS));
}

TEST_F(MainWindowTest, EveryMenuItemAndPopupHasAHelpTopic) {
    MainWindow& w = window();
    QStringList missing;
    for (int id : w.menus().menuCommands())
        if (!RunsInHelpMode(id) && platform::HelpViewer::topicFor(id).isEmpty())
            missing << QString::number(id);
    for (int id = cmd::RecentFirst; id <= cmd::RecentLast; ++id)
        if (platform::HelpViewer::topicFor(id).isEmpty())
            missing << QString::number(id);
    // Popups: their positions give their contexts.
    for (int p = 0; w.menus().popup(p); ++p) {
        MenuHelpAction top = ResolveMenuHelp({MenuHighlight::Popup, 0, p, -1});
        if (top.kind == MenuHelpAction::ShowContext &&
            platform::HelpViewer::topicFor(top.value).isEmpty())
            missing << QString::number(top.value);
        const QList<QAction*> items = w.menus().popup(p)->actions();
        for (int q = 0; q < items.size(); ++q) {
            if (!items[q]->menu())
                continue;
            MenuHelpAction sub = ResolveMenuHelp({MenuHighlight::Popup, 0, p, q});
            if (platform::HelpViewer::topicFor(sub.value).isEmpty())
                missing << QString::number(sub.value);
            // A popup's context must not be the topic of some command.
            EXPECT_EQ(w.menus().action(sub.value), nullptr) << sub.value;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

namespace {

// A child of the main window that asks the window for a command while Qt deletes it, as a
// child window going down with the main window might.
class AsksOnItsWayOut : public QWidget {
  public:
    AsksOnItsWayOut(App& app, QWidget* parent) : QWidget(parent), app_(app) {}
    ~AsksOnItsWayOut() override { app_.mainWindowLink.requestCommand(cmd::HelpIndex); }

  private:
    App& app_;
};

}  // namespace

// Requests through the application's link reach the window while it exists, and nothing
// once it is going or gone: no call into a destroyed window (the sanitizer build checks),
// no command run.
TEST_F(MainWindowTest, NothingReachesAWindowThatIsGone) {
    MainWindow& w = window();
    new AsksOnItsWayOut(app_, w.client());
    app_.mainWindowLink.requestCommand(cmd::HelpIndex);
    ASSERT_EQ(ui_.helps.size(), 1u);
    EXPECT_NE(app_.contactHooks, nullptr);
    EXPECT_TRUE(app_.mainWindowLink.servesManualDial());  // dialing is installed

    window_.reset();  // the child asks as it is deleted
    app_.mainWindowLink.requestCommand(cmd::HelpIndex);
    app_.mainWindowLink.requestCommand(cmd::Exit);
    EXPECT_FALSE(app_.mainWindowLink.servesManualDial());  // dialing went with the window
    app_.mainWindowLink.requestManualDial(S("555"));
    EXPECT_EQ(ui_.helps.size(), 1u);
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_EQ(app_.mainWindow, nullptr);
    EXPECT_FALSE(app_.mainWindowLink.dialBoxOpen());
    EXPECT_EQ(app_.contactHooks, nullptr);
}

TEST_F(MainWindowTest, RecentFilesAreItemsOfTheFileMenuThatOpenThem) {
    app_.settings.File[0] = S("/data/office.dbf");
    app_.settings.File[1] = S("/data/a/very/long/directory/name/contacts.dbf");
    MainWindow& w = window();
    QAction* first = w.menus().action(104);
    QAction* second = w.menus().action(105);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(w.menus().action(106), nullptr);
    EXPECT_EQ(first->text(), S("&1 /data/office.dbf"));
    EXPECT_EQ(second->text(), S("&2 /da...tory/name/contacts.dbf"));
    EXPECT_TRUE(first->isEnabled());
    // Below Exit, after a separator.
    const QList<QAction*> items = w.menus().popup(0)->actions();
    const qsizetype at = items.indexOf(first);
    ASSERT_GE(at, 2);
    EXPECT_TRUE(items[at - 1]->isSeparator());
    EXPECT_EQ(items[at - 2], w.menus().action(cmd::Exit));
}

TEST_F(MainWindowTest, EntriesASubsystemServesDoNotWaitForTheTopBar) {
    std::set<int> served;  // the top bar serves nothing
    std::function<void(int)> servesChanged;
    app_.createMainChildren = [&](App&, QWidget* parent) {
        MainChildren c = makeChildren(parent);
        c.topBarServes = [&](int id) { return served.count(id) != 0; };
        c.watchTopBarServes = [&](QObject*, std::function<void(int)> f) {
            servesChanged = std::move(f);
        };
        return c;
    };
    MainWindow& w = window();
    EXPECT_TRUE(w.menus().action(cmd::EditRecord)->isEnabled());
    EXPECT_TRUE(w.menus().action(cmd::AddRecord)->isEnabled());
    EXPECT_TRUE(w.WNDPROC(cmd::AddRecord));  // Ctrl+A runs the record dialogs' command
    EXPECT_TRUE(topBarCommands_.empty());
    w.refreshMenuStates();  // before a menu opens
    EXPECT_TRUE(w.menus().action(cmd::EditRecord)->isEnabled());
}

TEST_F(MainWindowTest, DisplayAndAlphabetCommandsApplyTheNewMinimumSize) {
    // The chrome's dialogs store the new options; the window then needs the minimum
    // size of those options (220 px high with the scroll bar and the alphabet bar).
    app_.settings.Scroll = 1;
    app_.settings.Alpha = 0;
    std::vector<int> served;
    app_.createMainChildren = [&](App&, QWidget* parent) {
        MainChildren c = makeChildren(parent);
        c.optionsCommand = [&](int id) {
            served.push_back(id);
            app_.settings.Alpha = id == cmd::Display ? 1 : 0;
            return true;
        };
        return c;
    };
    MainWindow& w = window();
    w.resize(500, 200);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.minimumSize(), QSize(389, 200));
    EXPECT_TRUE(w.WNDPROC(cmd::Display));
    EXPECT_EQ(w.minimumSize(), QSize(389, 220));
    EXPECT_GE(w.height(), 220);
    EXPECT_TRUE(w.children().alphaBar->isVisible());
    EXPECT_TRUE(w.WNDPROC(cmd::ChangeAlphabet));  // here: the bar switched off again
    EXPECT_EQ(w.minimumSize(), QSize(389, 200));
    EXPECT_FALSE(w.children().alphaBar->isVisible());
    EXPECT_EQ(served, (std::vector<int>{cmd::Display, cmd::ChangeAlphabet}));
}

TEST_F(MainWindowTest, TheTitleBarIconShowsTheTimeOnlyWhileMinimised) {
    app_.settings.Min = 1;
    const auto face = [](const QColor& colour) {
        QPixmap pm(16, 16);
        pm.fill(colour);
        return QIcon(pm);
    };
    app_.createMainChildren = [&](App&, QWidget* parent) {
        MainChildren c = makeChildren(parent);
        c.windowIcon = [face](bool withTime) { return face(withTime ? Qt::green : Qt::blue); };
        return c;
    };
    const auto shown = [&] {
        return QColor(window().windowIcon().pixmap(16, 16).toImage().pixel(8, 8));
    };
    MainWindow& w = window();
    EXPECT_EQ(shown(), QColor(Qt::blue));  // the instance's icon from the start
    w.show();
    w.showMinimized();
    QApplication::processEvents();
    if (!w.isMinimized())
        GTEST_SKIP() << "this platform does not minimise windows";
    EXPECT_EQ(shown(), QColor(Qt::green));
    w.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(shown(), QColor(Qt::blue));
}

namespace {

TEST_F(MainWindowTest, AboutOpensTheAboutBoxCentredOverTheWindowAndItsTimersStopAtOk) {
    MainWindow& w = window();
    w.resize(640, 480);
    w.show();
    bool seen = false;
    // The checks run once the box is the modal window of its own loop, however long a loaded
    // machine takes to get there; the deadline only ends a box that never became modal.
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = dynamic_cast<listview::AboutBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (clock.elapsed() > 60000)
                poll.stop();
            return;
        }
        poll.stop();
        seen = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("About Telvora C.E."));
        const QPoint centre = w.client()->mapToGlobal(w.client()->rect().center());
        EXPECT_LE((box->frameGeometry().center() - centre).manhattanLength(),
                  3);  // centre() rounds down
        EXPECT_TRUE(box->animation().timerRunning(listview::TIMER_ABOUT_SLIDE));
        box->ABOUTDIAMSGPROC(listview::kAboutOk);
        EXPECT_FALSE(box->animation().timerRunning(listview::TIMER_ABOUT_SLIDE));
    });
    poll.start(10);
    EXPECT_TRUE(w.WNDPROC(cmd::About));
    EXPECT_TRUE(seen);
}

// Closing the window ends the message loop; with no loop running there is none to end, and
// the next dialog's loop must still run (it returned at once after a close in one process).
TEST_F(MainWindowTest, ADialogStillRunsAfterTheWindowClosedWithNoLoopRunning) {
    window().show();
    window().close();
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(7); });
    EXPECT_EQ(dialog.exec(), 7);
}

}  // namespace

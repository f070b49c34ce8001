// The window chrome on a real contact file: the speed-search box, its history and burst timer,
// the number-choice check boxes kept per data file, the alphabet bar's jumps and the
// column heading's drag, all on real widgets offscreen over the real record list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <climits>

#include "core/command_ids.h"
#include "core/file_state.h"
#include "core/settings.h"
#include "listview/alphabet_bar.h"
#include "listview/column_heading.h"
#include "listview/dialog_look.h"
#include "listview/display_options.h"
#include "listview/options_commands.h"
#include "listview/picture_button.h"
#include "listview/pictures.h"
#include "listview/top_bar.h"
#include "platform/profile.h"
#include "tests/listview/list_fixture.h"

namespace {

using namespace listview;
using listtest::ListFixture;
using listtest::Person;

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class ChromeListTest : public ListFixture {
  protected:
    void openPeople(const char* sortTag = "NAME_T") {
        people_ = listtest::MakePeople(300, {{17, "SMITH"},
                                             {40, "Smirnov"},
                                             {41, "SMALL"},
                                             {150, "SMITHERS"},
                                             {151, "Sanders"},
                                             {222, "MILLER"}});
        open(people_, sortTag, 20);
        tv::LoadSettings(app_->settings);  // no TVPX.INI: every default
    }
    void makeTopBar() {
        bar_ = std::make_unique<TopBar>(*app_, *search_, *list_, nullptr);
        bar_->typeAhead = [this](QChar c) { input_->TypeAhead(c); };
        bar_->setListWidget(widget_.get());
        bar_->resize(700, kTopBarHeight);
        bar_->show();
    }
    /// The first record in name order whose last name begins with `prefix` (case ignored).
    long firstWithPrefix(const std::string& prefix) const {
        for (long r : listtest::NameOrder(people_)) {
            if (Upper(people_[r - 1].last).rfind(Upper(prefix), 0) == 0)
                return r;
        }
        return 0;
    }
    long selectedRecord() const { return list_->RecordOfRow(list_->selectedRow()); }
    QLineEdit* boxEdit() const { return bar_->speedBox()->lineEdit(); }

    std::vector<Person> people_;
    std::unique_ptr<TopBar> bar_;
};

TEST_F(ChromeListTest, TypingInTheBoxSeeksEachPrefixAndThePauseFilesTheBurst) {
    openPeople();
    makeTopBar();
    for (const char* prefix : {"s", "sm", "smi"}) {
        QTest::keyClick(boxEdit(), prefix[std::strlen(prefix) - 1]);
        EXPECT_EQ(selectedRecord(), firstWithPrefix(prefix)) << prefix;
        EXPECT_TRUE(search_->timerActive());
    }
    EXPECT_EQ(search_->SearchKey, QStringLiteral("SMI"));
    // The box keeps what the user typed (it is not written back from the list).
    EXPECT_EQ(boxEdit()->text(), QStringLiteral("smi"));
    // A letter nothing begins with beeps, is dropped from the key, and the list stays.
    const long before = selectedRecord();
    QTest::keyClick(boxEdit(), 'q');
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_EQ(search_->SearchKey, QStringLiteral("SMI"));
    EXPECT_EQ(selectedRecord(), before);

    // Three seconds without typing: the timer fires once.
    search_->timerFired();
    EXPECT_FALSE(search_->timerActive());
    ASSERT_EQ(search_->history().size(), 1);
    EXPECT_EQ(search_->history()[0], QStringLiteral("SMIQ"));
    EXPECT_EQ(bar_->speedBox()->count(), 1);
    EXPECT_EQ(bar_->speedBox()->itemText(0), QStringLiteral("SMIQ"));
    EXPECT_TRUE(boxEdit()->text().isEmpty());
    EXPECT_TRUE(search_->SearchKey.isEmpty());
    EXPECT_TRUE(search_->SearchText.isEmpty());

    // The next character starts a new search.
    QTest::keyClick(boxEdit(), 'm');
    EXPECT_EQ(selectedRecord(), firstWithPrefix("M"));
}

TEST_F(ChromeListTest, EditingInsideTheBoxSearchesTheBoxTextAgain) {
    openPeople();
    makeTopBar();
    QTest::keyClicks(boxEdit(), QStringLiteral("smit"));
    EXPECT_EQ(selectedRecord(), firstWithPrefix("SMIT"));
    // Backspace leaves "smi" in the box: the key follows the box, not "SMITI".
    QTest::keyClick(boxEdit(), Qt::Key_Backspace);
    EXPECT_EQ(search_->SearchKey, QStringLiteral("SMI"));
    EXPECT_EQ(selectedRecord(), firstWithPrefix("SMI"));
    // "sm" + "a" typed after deleting: SMA, then SMAL.
    QTest::keyClick(boxEdit(), Qt::Key_Backspace);
    QTest::keyClicks(boxEdit(), QStringLiteral("al"));
    EXPECT_EQ(search_->SearchKey, QStringLiteral("SMAL"));
    EXPECT_EQ(selectedRecord(), 41);
    // Emptying the box empties the key.
    boxEdit()->selectAll();
    QTest::keyClick(boxEdit(), Qt::Key_Delete);
    EXPECT_TRUE(search_->SearchKey.isEmpty());
    EXPECT_EQ(ui_.beeps, 0);
}

TEST_F(ChromeListTest, TypingInTheListShowsTheTextInTheBox) {
    openPeople();
    makeTopBar();
    widget_->setFocus();
    input_->TypeAhead(QLatin1Char('S'));
    input_->TypeAhead(QLatin1Char('A'));
    EXPECT_EQ(selectedRecord(), firstWithPrefix("SA"));
    EXPECT_EQ(boxEdit()->text(), QStringLiteral("SA"));
    search_->timerFired();
    EXPECT_EQ(search_->history(), QStringList{QStringLiteral("SA")});
    EXPECT_TRUE(boxEdit()->text().isEmpty());
}

TEST_F(ChromeListTest, EnterSeeksTheBoxTextAndAChosenEntrySeeksThatEntry) {
    openPeople();
    makeTopBar();
    // Enter with no drop-down entry chosen seeks the box's text.
    boxEdit()->setText(QStringLiteral("smirn"));
    QTest::keyClick(boxEdit(), Qt::Key_Return);
    EXPECT_EQ(selectedRecord(), 40);
    EXPECT_TRUE(search_->timerActive());
    EXPECT_EQ(list_->verticalBarPos(), list_->VerticalThumb);
    search_->timerFired();

    // A history entry chosen from the drop-down list is sought.
    search_->setHistory({QStringLiteral("MILLER"), QStringLiteral("SMITHERS")});
    bar_->speedBox()->setCurrentIndex(1);
    emit bar_->speedBox()->activated(1);
    EXPECT_EQ(selectedRecord(), 150);
    EXPECT_EQ(ui_.beeps, 0);

    // Tab in the box moves the focus to the list and is consumed.
    QApplication::setActiveWindow(bar_.get());
    boxEdit()->setFocus();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(boxEdit(), &tab));
}

TEST_F(ChromeListTest, AFoundNameIsShownAtItsPlaceInTheCompanyOrder) {
    openPeople("COMPANY_T");
    makeTopBar();
    QTest::keyClicks(boxEdit(), QStringLiteral("smal"));
    EXPECT_EQ(selectedRecord(), 41);
    const auto company = listtest::CompanyOrder(people_);
    const size_t at = indexOf(company, 41);
    const size_t from = std::min(at, company.size() - 20);
    EXPECT_EQ(shown(), slice(company, from, 20));
    // The display order is still the company tag.
    EXPECT_EQ(db::D4TAG_SELECTED(app_->contactFile.data()), app_->contactFile.sortTagHandle);
}

TEST_F(ChromeListTest, NumberChoiceBoxesStayExclusiveAndAreKeptPerFile) {
    openPeople();
    makeTopBar();
    QCheckBox* business = bar_->numberBox(ctl::TopBarBusinessBox);
    QCheckBox* residence = bar_->numberBox(ctl::TopBarResidenceBox);
    QCheckBox* ext = bar_->numberBox(ctl::TopBarExtBox);
    const auto shownChoice = [&] {
        return NumberChoice{business->isChecked(), residence->isChecked(), ext->isChecked()};
    };
    EXPECT_EQ(shownChoice(), (NumberChoice{1, 0, 0}));
    // The boxes carry the user's names of the three number fields.
    EXPECT_EQ(business->text(), QStringLiteral("Business Ph."));
    EXPECT_EQ(residence->text(), QStringLiteral("Residence"));
    EXPECT_EQ(ext->text(), QStringLiteral("Ext."));

    residence->click();
    EXPECT_EQ(shownChoice(), (NumberChoice{0, 1, 0}));
    ext->click();
    EXPECT_EQ(shownChoice(), (NumberChoice{0, 0, 1}));
    ext->click();  // clicking the ticked box keeps it the choice
    EXPECT_EQ(shownChoice(), (NumberChoice{0, 0, 1}));
    const tv::FileViewState& v = app_->contactFile.view;
    EXPECT_EQ((NumberChoice{v.numberBusiness, v.numberResidence, v.numberExt}),
              (NumberChoice{0, 0, 1}));

    // Through the main window the commands 111-113 come back to the bar.
    std::vector<std::pair<int, long>> sent;
    bar_->sendToMain = [&](int c, long l) {
        sent.emplace_back(c, l);
        bar_->SetNumberChoice(c);
    };
    business->click();
    EXPECT_EQ(sent, (std::vector<std::pair<int, long>>{{111, 0}}));
    EXPECT_EQ(shownChoice(), (NumberChoice{1, 0, 0}));
    residence->click();

    // Saved with the file's state and shown again when the file is opened again.
    search_->setHistory({QStringLiteral("SMITH"), QStringLiteral("MIL")});
    bar_->collectViewState(app_->contactFile.view);
    const std::string path = app_->contactFile.openPath();
    ASSERT_TRUE(tv::StoreFileState(tv::FileStatePath(), path, app_->contactFile.view));
    app_->contactFile.view = tv::FileViewState();
    search_->setHistory({});
    bar_->showNumberChoice();
    EXPECT_EQ(shownChoice(), (NumberChoice{1, 0, 0}));

    app_->contactFile.view = tv::FindFileState(tv::FileStatePath(), path);
    bar_->applyViewState(app_->contactFile.view);
    EXPECT_EQ(shownChoice(), (NumberChoice{0, 1, 0}));
    EXPECT_EQ(search_->history(), (QStringList{QStringLiteral("SMITH"), QStringLiteral("MIL")}));
    EXPECT_EQ(bar_->speedBox()->itemText(1), QStringLiteral("MIL"));
}

TEST_F(ChromeListTest, HistoryIsStoredInTheFilesCodePage) {
    openPeople();
    makeTopBar();
    // Windows-1252 holds U+0160 and U+20AC at 0x8A and 0x80, where Latin-1 has none.
    const QStringList typed{QString::fromUtf8("M\u00DCLLER"), QString::fromUtf8("\u0160KODA"),
                            QString::fromUtf8("\u20ACURO")};
    search_->setHistory(typed);
    bar_->collectViewState(app_->contactFile.view);
    EXPECT_EQ(app_->contactFile.view.history,
              (std::vector<std::string>{"M\xDCLLER", "\x8AKODA", "\x80URO"}));

    const std::string path = app_->contactFile.openPath();
    ASSERT_TRUE(tv::StoreFileState(tv::FileStatePath(), path, app_->contactFile.view));
    search_->setHistory({});
    app_->contactFile.view = tv::FindFileState(tv::FileStatePath(), path);
    bar_->applyViewState(app_->contactFile.view);
    EXPECT_EQ(search_->history(), typed);
}

TEST_F(ChromeListTest, DialAndDeleteButtons) {
    openPeople();
    makeTopBar();
    std::vector<std::pair<int, long>> sent;
    bar_->sendToMain = [&](int c, long l) { sent.emplace_back(c, l); };
    // No row selected.
    list_->selectRow(-1);
    bar_->button(cmd::TopBarDial)->click();
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, QStringLiteral("No Record Selected"));
    EXPECT_EQ(ui_.boxes[0].flags & ui::MB_ICONMASK, unsigned(ui::MB_ICONINFORMATION));
    // No modem.
    app_->settings.Port = QStringLiteral("No Modem");
    bar_->button(cmd::TopBarDial)->click();
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_TRUE(ui_.boxes[1].text.startsWith(QStringLiteral("No Communication port selected!")));
    EXPECT_EQ(ui_.boxes[1].caption, QStringLiteral("Telvora Information"));
    EXPECT_EQ(ui_.boxes[1].flags & ui::MB_ICONMASK, unsigned(ui::MB_ICONEXCLAMATION));
    EXPECT_TRUE(sent.empty());
    // A selected row with a port: the main window dials it.
    app_->settings.Port = QStringLiteral("COM2");
    list_->selectRow(3);
    bar_->button(cmd::TopBarDial)->click();
    EXPECT_EQ(sent, (std::vector<std::pair<int, long>>{{4016, 2}}));

    // Read-only files grey Add and Delete, which then show their disabled pictures.
    EXPECT_EQ(bar_->button(cmd::TopBarDelete)->shownPicture(), QStringLiteral("DELO"));
    app_->readOnlyUi.set(false);
    EXPECT_FALSE(bar_->button(cmd::TopBarDelete)->isEnabled());
    EXPECT_EQ(bar_->button(cmd::TopBarDelete)->shownPicture(), QStringLiteral("DELD"));
    bar_->setAction(cmd::TopBarAdd, [] {});
    EXPECT_EQ(bar_->button(cmd::TopBarAdd)->shownPicture(), QStringLiteral("ADDD"));
    app_->readOnlyUi.set(true);
    EXPECT_TRUE(bar_->button(cmd::TopBarDelete)->isEnabled());
    EXPECT_TRUE(bar_->button(cmd::TopBarAdd)->isEnabled());
    EXPECT_EQ(bar_->button(cmd::TopBarAdd)->shownPicture(), QStringLiteral("ADDO"));
}

TEST_F(ChromeListTest, AlphabetClicksJumpAndExtendTheSearch) {
    openPeople();
    QWidget main;
    main.resize(700, 400);
    AlphabetBar bar(*app_, &main);
    bar.typeAhead = [this](QChar c) { input_->TypeAhead(c); };
    bar.setGeometry(-1, 54, 701, app_->settings.Bottons - 1);
    main.show();
    const auto letter = [&](char c) {
        const int i = static_cast<int>(app_->settings.Alphabet.indexOf(QLatin1Char(c)));
        return bar.letterRects()[static_cast<size_t>(i)].center();
    };
    QTest::mouseClick(&bar, Qt::LeftButton, {}, letter('S'));
    EXPECT_EQ(selectedRecord(), firstWithPrefix("S"));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, letter('M'));
    EXPECT_EQ(selectedRecord(), firstWithPrefix("SM"));
    // After the pause the next click starts a new search.
    search_->timerFired();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, letter('M'));
    EXPECT_EQ(selectedRecord(), firstWithPrefix("M"));
    search_->timerFired();
    // A letter no key begins with beeps and leaves the list where it is.
    const auto rows = shown();
    const long selected = selectedRecord();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, letter('X'));
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_EQ(shown(), rows);
    EXPECT_EQ(selectedRecord(), selected);
}

TEST_F(ChromeListTest, DraggingAHeadingBorderResizesTheColumnAndKeepsTheList) {
    openPeople();
    host_->columns().edges = {117, 317, 472, 583, 628, 733, 2000};
    list_->RecomputeLayout();
    QWidget main;
    main.resize(700, 400);
    ColumnHeading heading(*app_, host_->columns(), *list_, &main);
    heading.setGeometry(-1, 53, 701, 20);
    main.show();
    list_->ShowFromRecord(list_->RecordOfRow(5));
    list_->selectRow(4);
    const auto rows = shown();
    const auto stopsBefore = list_->tabStops();
    const auto press = [&](QEvent::Type type, int x) {
        QMouseEvent e(type, QPointF(x, 10), heading.mapToGlobal(QPointF(x, 10)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&heading, &e);
    };
    // Hovering: the resize cursor over a border, the sort cursor over a sortable caption,
    // the arrow over one without a tag.
    const auto hover = [&](int x) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, 10), heading.mapToGlobal(QPointF(x, 10)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&heading, &e);
        return heading.cursor().shape();
    };
    EXPECT_EQ(hover(318), Qt::SizeHorCursor);
    EXPECT_EQ(hover(400), Qt::BitmapCursor);  // Company: our SORT picture
    EXPECT_EQ(hover(200), Qt::ArrowCursor);   // Title
    // Border 2 (edge 317) dragged 30 pixels right.
    press(QEvent::MouseButtonPress, 317);
    EXPECT_TRUE(heading.tracker().dragging());
    press(QEvent::MouseMove, 347);
    ASSERT_NE(heading.guideLine(), nullptr);
    EXPECT_TRUE(heading.guideLine()->isVisible());
    EXPECT_EQ(heading.guideLine()->geometry().x(), 346);  // the heading sits at x = -1
    EXPECT_EQ(heading.guideLine()->height(), 20 + list_->clientHeight());
    press(QEvent::MouseButtonRelease, 347);
    EXPECT_FALSE(heading.guideLine()->isVisible());
    const auto& e = host_->columns().edges;
    EXPECT_EQ(e[1], 347);
    EXPECT_EQ(e[2], 502);
    EXPECT_EQ(e[5], 763);
    EXPECT_EQ(e[6], 763 + 1500);
    // The list follows: new tab stops, same rows and selected row.
    EXPECT_NE(list_->tabStops(), stopsBefore);
    EXPECT_GT(list_->tabStops()[1], stopsBefore[1]);
    EXPECT_EQ(shown(), rows);
    EXPECT_EQ(list_->selectedRow(), 4);

    // Dropped beyond the main window's right edge: nothing changes.
    const auto edges = e;
    press(QEvent::MouseButtonPress, 502);
    press(QEvent::MouseButtonRelease, 705);
    EXPECT_EQ(host_->columns().edges, edges);

    // While another application is active the strip ignores the mouse.
    app_->mainWindowActive = false;
    press(QEvent::MouseButtonPress, 502);
    press(QEvent::MouseButtonRelease, 600);
    EXPECT_EQ(host_->columns().edges, edges);
    EXPECT_FALSE(heading.tracker().pressed());

    // A click on a sortable caption sends its sort command; a phone caption sends nothing.
    app_->mainWindowActive = true;
    std::vector<int> sorts;
    heading.sendToMain = [&](int c, long) { sorts.push_back(c); };
    QTest::mouseClick(&heading, Qt::LeftButton, {}, QPoint(400, 10));  // Company
    QTest::mouseClick(&heading, Qt::LeftButton, {}, QPoint(720, 10));  // Business Ph.
    EXPECT_EQ(sorts, std::vector<int>{2442});

    // A key typed on the strip goes to the list.
    heading.setListWidget(widget_.get());
    list_->selectRow(4);
    QTest::keyClick(&heading, Qt::Key_Down);
    EXPECT_EQ(list_->selectedRow(), 5);
}

}  // namespace

namespace {

class OptionsCommandsTest : public ChromeListTest {
  protected:
    void build() {
        openPeople();
        main_.resize(700, 300);
        app_->mainWindow = &main_;
        makeTopBar();
        heading_ = std::make_unique<ColumnHeading>(*app_, host_->columns(), *list_, &main_);
        alpha_ = std::make_unique<AlphabetBar>(*app_, &main_);
        commands_ = std::make_unique<OptionsCommands>(*app_, *list_, *heading_, *alpha_, *bar_);
        main_.show();
    }
    void saveDisplay(std::initializer_list<int> clicks) {
        DisplayOptionsDialog d(*app_, nullptr);
        d.saved = [this](const DisplayOptionsForm& f) { commands_->displayOptionsSaved(f); };
        for (int id : clicks)
            d.box(id)->click();
        d.SIZEMSGPROC(kDisplaySave);
    }
    QWidget main_;
    std::unique_ptr<ColumnHeading> heading_;
    std::unique_ptr<AlphabetBar> alpha_;
    std::unique_ptr<OptionsCommands> commands_;
};

TEST_F(OptionsCommandsTest,
       SavingDisplayOptionsResetsTheHorizontalPositionAndReloadsOnlyOnAScrollChange) {
    build();
    app_->settings.Scroll = 1;
    list_->RecomputeLayout();
    list_->SetHorizontalExtent();
    list_->setHorizontalPos(50);
    ASSERT_GT(heading_->horizontalOffset(), 0);
    list_->ShowFromRecord(list_->RecordOfRow(7));
    list_->selectRow(3);
    const auto rows = shown();

    saveDisplay({kSoundBox});  // the scroll-bar box untouched: no reload
    EXPECT_EQ(list_->HorizontalPos, 0);
    EXPECT_EQ(heading_->horizontalOffset(), 0);
    EXPECT_EQ(shown(), rows);
    EXPECT_EQ(list_->selectedRow(), 3);

    saveDisplay({kScrollBarBox});  // switched off: the list is filled from the top
    EXPECT_EQ(app_->settings.Scroll, 0);
    EXPECT_EQ(shown(), slice(listtest::NameOrder(people_), 0, 20));
    EXPECT_EQ(list_->selectedRow(), -1);
    EXPECT_FALSE(list_->horizontalBarVisible());
}

TEST_F(OptionsCommandsTest, AlphabetSwitchShowsTheBarAndGrowsTheWindow) {
    build();
    saveDisplay({kAlphabetBox});
    EXPECT_EQ(app_->settings.Alpha, 1);
    EXPECT_TRUE(alpha_->isVisible());
    EXPECT_TRUE(list_->EraseOnce);
    EXPECT_EQ(main_.height(), 301);
    saveDisplay({kAlphabetBox});
    EXPECT_FALSE(alpha_->isVisible());
    EXPECT_EQ(main_.height(), 302);
    // Below 220 pixels the window goes to its minimum height.
    main_.setMinimumHeight(200);
    main_.resize(700, 210);
    saveDisplay({kAlphabetBox});
    EXPECT_EQ(main_.height(), 200);
}

TEST_F(OptionsCommandsTest, ColourAndNumberChoiceCommands) {
    build();
    commands_->colourChooser = [](QWidget*, const QColor&) -> std::optional<QColor> {
        return QColor(10, 20, 30);
    };
    list_->EraseOnce = false;
    EXPECT_TRUE(commands_->run(cmd::Colors));
    EXPECT_EQ(listview::ListBackground(app_->settings), QColor(10, 20, 30));
    EXPECT_TRUE(list_->EraseOnce);
    EXPECT_EQ(profile::GetPrivateProfileInt("Color", "GColor", -1, "TVPX.INI"), 20);

    EXPECT_TRUE(commands_->run(113));
    EXPECT_EQ(bar_->numberChoice(), (NumberChoice{0, 0, 1}));
    EXPECT_TRUE(bar_->numberBox(ctl::TopBarExtBox)->isChecked());
    EXPECT_FALSE(commands_->run(cmd::About));  // the main window serves it
}

}  // namespace

namespace {

TEST_F(ChromeListTest, HeadingPaintsGroovesAndCaptionsWhereTheColumnEdgesAre) {
    openPeople();
    QWidget main;
    main.resize(900, 400);
    ColumnHeading heading(*app_, host_->columns(), *list_, &main);
    heading.setGeometry(0, 53, 900, 20);
    main.show();
    const auto grooveAt = [](const QImage& img, int x) {
        return QColor(img.pixel(x - 1, 10)) == listview::kShadowGrey &&
               QColor(img.pixel(x, 10)) == QColor(Qt::black) &&
               QColor(img.pixel(x + 1, 10)) == QColor(Qt::white);
    };
    const auto darkBetween = [](const QImage& img, int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 2; y < 18; ++y)
                if (qGray(img.pixel(x, y)) < 80)
                    return true;
        return false;
    };
    QImage img = heading.grab().toImage();
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(grooveAt(img, host_->columns().edges[k])) << k;
    EXPECT_EQ(QColor(img.pixel(400, 0)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(400, 19)), listview::kShadowGrey);
    EXPECT_TRUE(darkBetween(img, 5, 110));    // "Name"
    EXPECT_TRUE(darkBetween(img, 322, 460));  // "Company"
    EXPECT_FALSE(darkBetween(img, 2, 4));     // captions start 5 pixels right of a border

    // Scrolled horizontally, grooves move left by the offset.
    app_->settings.Scroll = 1;
    list_->RecomputeLayout();
    list_->SetHorizontalExtent();
    list_->setHorizontalPos(40);
    const int offset = heading.horizontalOffset();
    ASSERT_GT(offset, 0);
    img = heading.grab().toImage();
    EXPECT_TRUE(grooveAt(img, host_->columns().edges[2] - offset));
    EXPECT_FALSE(grooveAt(img, host_->columns().edges[2]));
}

// Edges of a damaged or planted state record (the largest and smallest 32-bit numbers among
// them) come back within the list's range, and the list, its tab stops, its horizontal bar and
// the heading all work with them (in the sanitizer build an overflow anywhere fails the test).
TEST_F(ChromeListTest, ExtremeStoredEdgesAreClampedAndTheListAndHeadingStillWork) {
    openPeople();
    const std::string path = app_->contactFile.openPath();
    auto record = tv::EncodeFileState(path, tv::FileViewState{});
    const std::int32_t stored[] = {INT32_MAX, INT32_MIN,     -1,       INT32_MAX - 400,
                                   40000,     INT32_MIN + 1, INT32_MAX};
    for (int i = 0; i < 7; ++i) {
        const auto v = static_cast<std::uint32_t>(stored[i]);
        for (int b = 0; b < 4; ++b)
            record[261 + 4 * i + b] = static_cast<char>(v >> (8 * b));
    }
    {
        QFile f(tv::FileStatePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(record.data(), qint64(record.size())), qint64(record.size()));
    }
    app_->contactFile.view = tv::FindFileState(tv::FileStatePath(), path);
    const auto& edges = host_->columns().edges;
    EXPECT_EQ(edges, (std::array<std::int32_t, 7>{32767, 0, 0, 32767, 32767, 0, 32767}));

    app_->settings.Scroll = 1;
    QWidget main;
    main.resize(700, 400);
    ColumnHeading heading(*app_, host_->columns(), *list_, &main);
    heading.setGeometry(0, 53, 700, 20);
    main.show();
    list_->RecomputeLayout();
    list_->SetHorizontalExtent();
    for (int pos : {0, 50, 100}) {
        list_->setHorizontalPos(pos);
        EXPECT_GE(list_->HorizontalOffset(), 0);
        for (int k = 0; k < 7; ++k)
            EXPECT_GE(list_->tabStopPixels(k), 0) << k;
        EXPECT_FALSE(heading.grab().isNull());
        EXPECT_FALSE(widget_->grab().isNull());
    }
    list_->FillFromTop();
    EXPECT_GT(list_->rowCount(), 0);
    EXPECT_EQ(list_->rowCount(), list_->RowCount);  // a full page
}

TEST_F(ChromeListTest, TopBarShowsItsPicturesAndFrame) {
    openPeople();
    makeTopBar();
    const QImage img = bar_->grab().toImage();
    EXPECT_EQ(QColor(img.pixel(600, 0)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(600, kTopBarHeight - 1)), listview::kShadowGrey);
    // The buttons' pictures at their places, unscaled; pressed, a button shows its pressed
    // one. (Compared pixel by pixel, allowing for the antialiasing of the labels' text.)
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
               std::abs(qBlue(a) - qBlue(b)) <= 12;
    };
    const auto showsPicture = [&near](const QImage& grabbed, QPoint at, const QString& name) {
        const QPixmap pm = listview::Picture(name);
        QImage expected(pm.size(), QImage::Format_RGB32);
        expected.fill(listview::kDialogGrey);
        QPainter p(&expected);
        p.drawPixmap(0, 0, pm);
        p.end();
        for (int y = 0; y < pm.height(); ++y)
            for (int x = 0; x < pm.width(); ++x)
                if (!near(grabbed.pixel(at.x() + x, at.y() + y), expected.pixel(x, y)))
                    return false;
        return true;
    };
    EXPECT_TRUE(showsPicture(img, {2, 3}, QStringLiteral("ADDD")));  // no add command yet
    // Without its command yet, the clipboard button shows its picture greyed over.
    EXPECT_FALSE(bar_->button(cmd::TopBarClipboardDial)->isEnabled());
    EXPECT_FALSE(showsPicture(img, {278, 26}, QStringLiteral("IDB_CLIP_OUT")));
    std::vector<std::pair<int, bool>> changes;
    QObject::connect(bar_.get(), &TopBar::actionChanged,
                     [&](int id, bool on) { changes.emplace_back(id, on); });
    EXPECT_FALSE(bar_->serves(cmd::TopBarAdd));
    EXPECT_TRUE(bar_->serves(cmd::TopBarDelete));
    bar_->setAction(cmd::TopBarAdd, [] {});
    bar_->setAction(cmd::TopBarClipboardDial, [] {});
    EXPECT_TRUE(bar_->serves(cmd::TopBarClipboardDial));
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{cmd::TopBarAdd, true},
                                                          {cmd::TopBarClipboardDial, true}}));
    bar_->button(cmd::TopBarDial)->setDown(true);
    EXPECT_EQ(bar_->button(cmd::TopBarDial)->shownPicture(), QStringLiteral("DIALI"));
    const QImage again = bar_->grab().toImage();
    EXPECT_TRUE(showsPicture(again, {2, 3}, QStringLiteral("ADDO")));
    EXPECT_TRUE(showsPicture(again, {186, 3}, QStringLiteral("DIALI")));
    EXPECT_TRUE(showsPicture(again, {278, 26}, QStringLiteral("IDB_CLIP_OUT")));
    EXPECT_FALSE(showsPicture(again, {186, 3}, QStringLiteral("DIALO")));
    // Moving over the bar itself empties the status text.
    int repaints = 0;
    bar_->repaintStatus = [&] { ++repaints; };
    app_->statusText = QStringLiteral("Add a new record");
    QTest::mouseMove(bar_.get(), QPoint(650, 30));
    QMouseEvent move(QEvent::MouseMove, QPointF(650, 30), bar_->mapToGlobal(QPointF(650, 30)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar_.get(), &move);
    EXPECT_TRUE(app_->statusText.isEmpty());
    EXPECT_GE(repaints, 1);
}

}  // namespace

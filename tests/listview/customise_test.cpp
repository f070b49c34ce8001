// The customisation dialogs and the About box on real widgets offscreen over a real contact
// file: List View changes what a column shows and its caption, Change Field Names renames
// fields in memory and in TVPX.INI (an emptied name falls back to its default), Speed
// Search Key Select offers the tags but DELETED_T whatever their order, and the About box's
// two timers tick as the animation says and stop when it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <filesystem>

#include "core/command_ids.h"
#include "core/contact_schema.h"
#include "core/settings.h"
#include "engine/dbengine.h"
#include "listview/about_box.h"
#include "listview/alphabet_bar.h"
#include "listview/column_heading.h"
#include "listview/customise_dialogs.h"
#include "listview/options_commands.h"
#include "listview/top_bar.h"
#include "platform/profile.h"
#include "tests/listview/list_fixture.h"

namespace {

using namespace listview;

// Puts the top bar, heading, alphabet bar and Options commands around the fixture's list. Each
// test calls build() first, because the pointers below are empty until then.
class CustomiseTest : public listtest::ListFixture {
  protected:
    // The INI file goes first, so that LoadSettings finds no names left by an earlier test. The
    // commands object is made last because it takes references to the heading, alphabet bar and
    // top bar, and the list is filled once all of them exist.
    void build() {
        QFile::remove(profile::ProfilePath(QStringLiteral("TVPX.INI")));
        people_ = listtest::MakePeople(40);
        open(people_, "NAME_T", 10);
        tv::LoadSettings(app_->settings);
        main_.resize(700, 300);
        app_->mainWindow = &main_;
        bar_ = std::make_unique<TopBar>(*app_, *search_, *list_, &main_);
        heading_ = std::make_unique<ColumnHeading>(*app_, host_->columns(), *list_, &main_);
        alpha_ = std::make_unique<AlphabetBar>(*app_, &main_);
        commands_ = std::make_unique<OptionsCommands>(*app_, *list_, *heading_, *alpha_, *bar_);
        list_->FillFromTop();
        main_.show();
    }
    /// Runs `command` through the Options commands; `drive` works the modal dialog it opens.
    template <class Dialog>
    void run(int command, std::function<void(Dialog&)> drive) {
        bool driven = false;
        // The dialog's modal loop blocks commands_->run, so the work on it has to be queued
        // beforehand; the zero timer fires once that loop handles events.
        QTimer::singleShot(0, [&] {
            auto* d = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this lambda, not the test; driven then stays false and
            // the check after the command fails as well.
            ASSERT_NE(d, nullptr);
            driven = true;
            // The callback has to end the dialog, through Save, OK or Cancel, or the command never
            // returns.
            drive(*d);
        });
        EXPECT_TRUE(commands_->run(command));
        EXPECT_TRUE(driven);
    }
    /// Column `k` (0-6) of the row text of row `row`.
    QString cell(int row, int k) const {
        // Columns are divided by tabs and the two characters dropped belong to the first field, so
        // k = 2 gives the third column. The row must exist and have more than k fields.
        return list_->rows()[row].text.mid(2).split(QLatin1Char('\t'))[k];
    }
    // Reads the file and not the settings in memory. Keys count from 0 while the dialog's labels
    // count from 1, so "Field 20" in the file is "Field 21" on screen. A missing key comes back as
    // "(none)", which no test uses as a name.
    QString iniField(int i) const {
        return profile::GetPrivateProfileString(
            QStringLiteral("Fields"), QStringLiteral("Field %1").arg(i), QStringLiteral("(none)"),
            64, QStringLiteral("TVPX.INI"));
    }

    // Record r of the open file is people_[r - 1].
    std::vector<listtest::Person> people_;
    // Declared before the pointers, so it is destroyed after them; a QWidget deletes the children
    // it still has, and these must be gone by then.
    QWidget main_;
    std::unique_ptr<TopBar> bar_;
    std::unique_ptr<ColumnHeading> heading_;
    std::unique_ptr<AlphabetBar> alpha_;
    std::unique_ptr<OptionsCommands> commands_;
};

TEST_F(CustomiseTest, ListViewSavesTheChosenColumnsAndDefaultRestoresThem) {
    build();
    const long top = list_->RecordOfRow(0);
    const std::string phone = people_[top - 1].phone;
    // The column must not show the phone number already, or finding it there after Save would
    // prove nothing.
    ASSERT_NE(cell(0, 2).toStdString(), phone);
    run<ListViewDialog>(cmd::ListView, [](ListViewDialog& d) {
        // column() counts from 1 and choices from 0, so column(3) is stored in choices[2].
        ASSERT_EQ(d.column(3)->count(), tv::kColumnCount);
        EXPECT_EQ(d.column(3)->currentIndex(), 1);  // Company
        d.column(3)->setCurrentIndex(6);            // Business Ph.
        d.LISTVIEWMSGPROC(kListViewSave);
        EXPECT_EQ(d.result(), 1);
    });
    EXPECT_EQ(app_->contactFile.view.columns.choices[2], 6);
    EXPECT_EQ(cell(0, 2).toStdString(), phone);  // the list was filled again at once

    // Default selects the default choices; Cancel keeps what was saved.
    run<ListViewDialog>(cmd::ListView, [](ListViewDialog& d) {
        EXPECT_EQ(d.column(3)->currentIndex(), 6);
        // Default only changes the selections in the boxes; the stored choice stays 6 because
        // Cancel follows.
        d.LISTVIEWMSGPROC(kListViewDefault);
        for (int k = 1; k <= tv::kListColumns; ++k)
            EXPECT_EQ(d.column(k)->currentIndex(), kDefaultColumnChoices[k - 1]);
        d.LISTVIEWMSGPROC(kListViewHelp);
        d.LISTVIEWMSGPROC(kListViewCancel);
        EXPECT_EQ(d.result(), 0);
    });
    EXPECT_EQ(app_->contactFile.view.columns.choices[2], 6);
    ASSERT_EQ(ui_.helps.size(), 1u);
    EXPECT_EQ(ui_.helps[0].context, kListViewHelpContext);

    // While a call runs the dialog ends at once.
    QWidget callBox;
    // The dialog sees a call through this link. No callback is queued here, so exec() has to
    // return by itself.
    app_->mainWindowLink.setDialBox(&callBox);
    ListViewDialog busy(*app_, nullptr);
    EXPECT_EQ(busy.exec(), 0);
}

TEST_F(CustomiseTest, ListViewOffersEveryCaptionSoIndexesStayChoices) {
    build();
    app_->settings.ColumnCaptions[3] = QString();  // City without a caption
    ListViewDialog d(*app_, nullptr);
    ASSERT_EQ(d.column(1)->count(), tv::kColumnCount);
    // The entry keeps its place and shows a default name. Were it dropped, index 4 would no longer
    // be State, and the index is what gets stored as the choice.
    EXPECT_EQ(d.column(1)->itemText(3), QStringLiteral("City"));
    d.column(1)->setCurrentIndex(4);
    EXPECT_EQ(d.column(1)->currentText(), QStringLiteral("State"));
    d.LISTVIEWMSGPROC(kListViewSave);
    EXPECT_EQ(app_->contactFile.view.columns.choices[0], 4);
}

TEST_F(CustomiseTest, FieldNamesRenameInMemoryAndOkWritesAllOfThem) {
    build();
    run<FieldNamesDialog>(cmd::FieldNames, [this](FieldNamesDialog& d) {
        ASSERT_EQ(d.fieldBox()->count(), tv::kFieldCount);
        // Item i is labelled i + 1, so index 4 reads "Field 5".
        EXPECT_EQ(d.fieldBox()->itemText(4), QStringLiteral("Field 5 \"Address 1\""));
        EXPECT_EQ(d.fieldBox()->itemText(10), QStringLiteral("Field 11 \"Prefix.\""));
        EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("Title"));
        d.fieldBox()->setCurrentIndex(20);
        // Sends the command that goes with a new selection, which loads that field's name into the
        // edit.
        d.CHANGEFIELDSMSGPROC(kFieldNumberBox);
        EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("Name"));
        d.nameEdit()->setText(QStringLiteral("Contact"));
        d.CHANGEFIELDSMSGPROC(kFieldNameEdit);  // losing the focus takes it in memory
        EXPECT_EQ(app_->settings.FieldCaptions[20], QStringLiteral("Contact"));
        d.fieldBox()->setCurrentIndex(9);
        d.CHANGEFIELDSMSGPROC(kFieldNumberBox);
        d.nameEdit()->setText(QString(40, QLatin1Char('x')));  // cut to 29
        d.CHANGEFIELDSMSGPROC(kFieldNameEdit);
        d.fieldBox()->setCurrentIndex(3);
        d.CHANGEFIELDSMSGPROC(kFieldNumberBox);
        d.nameEdit()->clear();  // an emptied name
        // OK takes over the edit's text itself: the emptied name was not announced with
        // kFieldNameEdit first.
        d.CHANGEFIELDSMSGPROC(kFieldNamesOk);
        EXPECT_EQ(d.result(), 1);
    });
    EXPECT_EQ(app_->settings.FieldCaptions[3], QStringLiteral("Company"));
    // Column captions follow the field names: column caption 0 comes from field 20, so renaming
    // that field renames the list column too.
    EXPECT_EQ(app_->settings.ColumnCaptions[0], QStringLiteral("Contact"));
    EXPECT_EQ(app_->settings.ColumnCaptions[1], QStringLiteral("Company"));
    EXPECT_EQ(iniField(20), QStringLiteral("Contact"));
    EXPECT_EQ(iniField(9), QString(29, QLatin1Char('x')));
    EXPECT_EQ(iniField(3), QStringLiteral("Company"));
    // This field was never touched; OK writes the unchanged names as well.
    EXPECT_EQ(iniField(0), QStringLiteral("Title"));
    // A second settings object shows that the file alone is enough to get the same names back.
    tv::AppSettings loaded;
    tv::LoadSettings(loaded);
    EXPECT_EQ(loaded.FieldCaptions, app_->settings.FieldCaptions);
    QApplication::processEvents();  // the top bar repaints with the new names
    QStringList boxes;
    for (QCheckBox* b : bar_->findChildren<QCheckBox*>())
        boxes << b->text();
    // The long name belongs to field 9, which has a check box on the top bar; it appears there in
    // its cut form.
    EXPECT_TRUE(boxes.contains(QString(29, QLatin1Char('x')))) << boxes.join(',').toStdString();
}

TEST_F(CustomiseTest, FieldNamesDefaultThenCancelLeavesTheFileButNotMemory) {
    build();
    ASSERT_TRUE(tv::WriteSettingString(QStringLiteral("Fields"), QStringLiteral("Field 0"),
                                       QStringLiteral("Mr/Ms")));
    // Brings the name just written into memory, where the dialog takes its names from.
    tv::LoadSettings(app_->settings);
    FieldNamesDialog d(*app_, nullptr);
    EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("Mr/Ms"));
    d.CHANGEFIELDSMSGPROC(kFieldNamesDefault);
    EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("Title"));
    // Default has already changed the names in memory and Cancel does not undo that; it only keeps
    // them from being written. Hence the file still says "Mr/Ms" while memory says "Title".
    d.CHANGEFIELDSMSGPROC(kFieldNamesCancel);
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(iniField(0), QStringLiteral("Mr/Ms"));
    EXPECT_EQ(app_->settings.FieldCaptions[0], QStringLiteral("Title"));
}

TEST_F(CustomiseTest, SpeedKeyOffersTheTagsWithTheirFieldNamesAndKeepsTheChoice) {
    build();
    // Shows that the text in brackets is the current field name and not a fixed one.
    app_->settings.FieldCaptions[6] = QStringLiteral("Town");
    run<SpeedKeyDialog>(cmd::SpeedSearchSetting, [](SpeedKeyDialog& d) {
        QStringList entries;
        for (int i = 0; i < d.keyBox()->count(); ++i)
            entries << d.keyBox()->itemText(i);
        EXPECT_EQ(entries,
                  (QStringList{"NAME_T(Last Name)", "COMPANY_T(Company)", "CITY_T(Town)",
                               "STATE_T(State)", "DEPART_T(Department)", "LOCAL_T(Location)"}));
        EXPECT_EQ(d.keyBox()->currentIndex(), 0);  // NAME_T is the stored tag
        d.keyBox()->setCurrentIndex(2);
        d.SPEEDKEY_SELECTMSGPROC(kSpeedKeyOk);
    });
    // Only the tag name in front of the bracket is stored: "CITY_T(Town)" becomes "CITY_T".
    EXPECT_EQ(app_->contactFile.view.speedTag, "CITY_T");

    run<SpeedKeyDialog>(cmd::SpeedSearchSetting, [](SpeedKeyDialog& d) {
        EXPECT_EQ(d.keyBox()->currentIndex(), 2);
        d.keyBox()->setCurrentIndex(-1);  // nothing selected: OK keeps the tag
        d.SPEEDKEY_SELECTMSGPROC(kSpeedKeyOk);
    });
    EXPECT_EQ(app_->contactFile.view.speedTag, "CITY_T");

    run<SpeedKeyDialog>(cmd::SpeedSearchSetting, [](SpeedKeyDialog& d) {
        // Selects the first entry without storing it, so the Cancel below leaves CITY_T in place.
        d.SPEEDKEY_SELECTMSGPROC(kSpeedKeyDefault);
        EXPECT_EQ(d.keyBox()->currentIndex(), 0);
        d.SPEEDKEY_SELECTMSGPROC(kSpeedKeyCancel);
    });
    EXPECT_EQ(app_->contactFile.view.speedTag, "CITY_T");
}

TEST(SpeedKeyEntriesTest, DeletedTagIsLeftOutByNameWhateverTheOrder) {
    // An index whose tags come in another order: DELETED_T first, NAME_T last.
    std::vector<db::Tag4Info> tags;
    const db::Tag4Info* t = tv::ContactTags();
    // The tag list ends with an entry whose name is null; that entry is not copied.
    for (; t->name; ++t)
        tags.push_back(*t);
    std::reverse(tags.begin(), tags.end());
    ASSERT_STREQ(tags.front().name, kDeletedTag);
    // The end entry is put back only after the reversal; reversed along with the rest it would
    // come first and the list would look empty.
    tags.push_back({});
    const std::string path =
        (std::filesystem::path(qEnvironmentVariable("TELVORA_HOME").toStdString()) / "REORDER.DBF")
            .string();
    db::Code4 c4;
    db::D4INIT(c4);
    c4.safety = 0;
    db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), tags.data());
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    tv::AppSettings s;
    tv::DeriveCaptions(s);
    const QStringList entries = SpeedKeyEntries(d, s);
    // Captions go by position among the tags kept, not by tag name: LOCAL_T, now first, is paired
    // with "Last Name".
    EXPECT_EQ(entries, (QStringList{"LOCAL_T(Last Name)", "DEPART_T(Company)", "STATE_T(City)",
                                    "CITY_T(State)", "COMPANY_T(Department)", "NAME_T(Location)"}));
    // The lookup ignores case but needs the whole tag name, so "NAME" does not find NAME_T; -1
    // means no such entry.
    EXPECT_EQ(SpeedKeyEntryOf(entries, "name_t"), 5);
    EXPECT_EQ(SpeedKeyEntryOf(entries, "NAME"), -1);
    EXPECT_EQ(SpeedKeyEntryOf(entries, ""), -1);
    EXPECT_EQ(SpeedKeyTagOf(entries[5]), "NAME_T");
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
}

TEST(AboutBoxTest, SlideGoesForthAndBackTickByTick) {
    AboutBox box(nullptr);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About Telvora C.E."));
    AboutAnimation& a = box.animation();
    EXPECT_TRUE(a.timerRunning(TIMER_ABOUT_SLIDE));
    EXPECT_FALSE(a.timerRunning(TIMER_ABOUT_BOUNCE));
    QLabel* first = box.icon(kAboutFirstIcon);
    QLabel* second = box.icon(kAboutSecondIcon);
    const QRect r = box.rect();
    // Ticks are called by hand and no event loop runs in this test, so the timers add none of
    // their own and positions are exact.
    a.slideTick();
    // The box is never shown here, so isVisible() would be false for both icons; isVisibleTo asks
    // whether the icon would show along with the box.
    EXPECT_TRUE(first->isVisibleTo(&box));
    EXPECT_FALSE(second->isVisibleTo(&box));
    EXPECT_EQ(first->geometry(), QRect(r.left() + 31, r.bottom() - 62, 32, 32));
    for (int i = 2; i <= kSlideSteps; ++i)
        a.slideTick();
    EXPECT_FALSE(a.slidingForward());  // at 30 the other icon comes back
    EXPECT_TRUE(second->isVisibleTo(&box));
    EXPECT_FALSE(first->isVisibleTo(&box));
    a.slideTick();
    EXPECT_EQ(second->geometry().topLeft(), QPoint(r.left() + 29 + 30, r.bottom() - 62));
    // With the tick above this makes 29, which takes the position from 30 back to 1.
    for (int i = 0; i < 28; ++i)
        a.slideTick();
    EXPECT_TRUE(a.slidingForward());  // back at 1: forward again
    EXPECT_EQ(a.slidePosition(), 1);
    a.leftButton();  // a left click while sliding does nothing
    EXPECT_TRUE(a.timerRunning(TIMER_ABOUT_SLIDE));
    box.ABOUTDIAMSGPROC(kAboutOk);
    EXPECT_EQ(box.result(), 1);
    EXPECT_FALSE(a.timerRunning(TIMER_ABOUT_SLIDE));
    EXPECT_FALSE(a.timerRunning(TIMER_ABOUT_BOUNCE));
}

TEST(AboutBoxTest, RightClickBouncesInsideTheBoxAndLeftClickGoesBack) {
    AboutBox box(nullptr);
    box.show();
    AboutAnimation& a = box.animation();
    const QPointF at(150, 20);
    QMouseEvent right(QEvent::MouseButtonPress, at, box.mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // Delivered to the box itself, so its mouse handling is tested and not just the animation's
    // rightButton().
    QApplication::sendEvent(&box, &right);
    EXPECT_FALSE(a.timerRunning(TIMER_ABOUT_SLIDE));
    EXPECT_TRUE(a.timerRunning(TIMER_ABOUT_BOUNCE));
    EXPECT_TRUE(a.stripesShown());
    const QRect r = box.rect();
    EXPECT_EQ(a.bounceCentre(), QPoint(r.right() / 2, r.bottom() / 2));
    const QSize ext = a.bounceExtents();
    EXPECT_EQ(ext.width(), std::min(r.right(), r.bottom()) / 16);
    // A quarter of the extents, but at least 1, or in a small box the icon would stand still: an
    // extent of 3 would give 3 / 4 = 0.
    EXPECT_EQ(a.bounceStep(), QPoint(std::max(1, ext.width() / 4), std::max(1, ext.height() / 4)));
    // The icon stays within the box for thousands of ticks, through a restart.
    for (int i = 0; i < kBounceRestartTicks + 50; ++i) {
        a.bounceTick();
        const QPoint c = a.bounceCentre();
        // The limits allow the centre to pass an edge by up to one extent. ASSERT stops at the
        // first bad tick instead of reporting thousands.
        ASSERT_GE(c.x() + ext.width(), 0);
        ASSERT_LE(c.x() - ext.width(), r.right());
        ASSERT_GE(c.y() + ext.height(), 0);
        ASSERT_LE(c.y() - ext.height(), r.bottom());
    }
    // The counter starts again from 0 at the restart, which leaves the 50 extra ticks.
    EXPECT_EQ(a.bounceTicks(), 50);
    a.rightButton();  // a right click while bouncing does nothing
    EXPECT_TRUE(a.timerRunning(TIMER_ABOUT_BOUNCE));
    QMouseEvent left(QEvent::MouseButtonPress, at, box.mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &left);
    EXPECT_TRUE(a.timerRunning(TIMER_ABOUT_SLIDE));
    EXPECT_FALSE(a.timerRunning(TIMER_ABOUT_BOUNCE));
    EXPECT_FALSE(a.stripesShown());
    box.reject();  // closing: both stop
    EXPECT_EQ(box.result(), 0);
    EXPECT_FALSE(a.timerRunning(TIMER_ABOUT_SLIDE));
}

TEST(AboutBoxTest, OpenedAndClosedAtOnceLeavesNoTimer) {
    AboutBox box(nullptr);
    // Queued before exec() and run by its loop, so the box closes almost as soon as it opens.
    QTimer::singleShot(0, &box, [&box] { box.reject(); });
    EXPECT_EQ(box.exec(), 0);
    EXPECT_FALSE(box.animation().timerRunning(TIMER_ABOUT_SLIDE));
    EXPECT_FALSE(box.animation().timerRunning(TIMER_ABOUT_BOUNCE));
}

}  // namespace

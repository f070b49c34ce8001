// The display options dialog on real widgets: the two window-placement boxes exclude each
// other, Save writes every switch to TVPX.INI (read back by the settings loader), Cancel
// writes nothing, and the alphabet switch resizes the main window as the layout needs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QWidget>

#include "core/app.h"
#include "core/settings.h"
#include "listview/display_options.h"
#include "platform/profile.h"
#include "tests/support/scripted_ui.h"

namespace {

using namespace listview;

// Gives each test its own settings and no INI file, so every dialog starts from the default
// switches.
class DisplayOptionsTest : public ::testing::Test {
  protected:
    DisplayOptionsTest() { QFile::remove(profile::ProfilePath(QStringLiteral("TVPX.INI"))); }
    // Declared before app_, which is built with a reference to it. It records the cursor changes
    // and help calls that the tests check.
    testenv::ScriptedUi ui_;
    tv::App app_{ui_};
};

TEST_F(DisplayOptionsTest, WindowPlacementBoxesExcludeEachOther) {
    DisplayOptionsDialog d(app_, nullptr);
    QCheckBox* user = d.box(kUserDefinedBox);
    QCheckBox* windows = d.box(kWindowsDefaultBox);
    // Both pointers are used below, so the test stops here if either box is missing.
    ASSERT_TRUE(user && windows);
    EXPECT_FALSE(user->isChecked());
    EXPECT_TRUE(windows->isChecked());
    // click() acts like a user and emits clicked; setChecked() would change the box without that
    // signal.
    user->click();  // ticking User Defined clears Windows Default
    EXPECT_TRUE(user->isChecked());
    EXPECT_FALSE(windows->isChecked());
    user->click();  // clearing it ticks Windows Default again
    EXPECT_FALSE(user->isChecked());
    EXPECT_TRUE(windows->isChecked());
    windows->click();  // clearing Windows Default ticks User Defined
    EXPECT_TRUE(user->isChecked());
    EXPECT_FALSE(windows->isChecked());
    // The placement boxes must not mark the scroll bar or alphabet switch as changed.
    EXPECT_FALSE(d.form().scrollChanged());
    EXPECT_FALSE(d.form().alphabetChanged());
}

TEST_F(DisplayOptionsTest, SaveWritesEverySwitchAndTheLoaderReadsThemBack) {
    DisplayOptionsDialog d(app_, nullptr);
    bool savedCalled = false;
    d.saved = [&](const DisplayOptionsForm& f) {
        // Proves that the checks in this callback ran at all.
        savedCalled = true;
        EXPECT_TRUE(f.scrollChanged());
        EXPECT_TRUE(f.alphabetChanged());
    };
    // Flip every switch from its default.
    for (int id : {kUserDefinedBox, kTimeDateBox, kTimeMinimisedBox, kOnTopBox, kScrollBarBox,
                   kAlphabetBox, kSoundBox}) {
        // Windows Default is not in the list because clicking User Defined already clears it; a
        // click on both would turn the pair back. Seven clicks therefore change all eight values
        // read below.
        d.box(id)->click();
    }
    d.SIZEMSGPROC(kDisplaySave);
    EXPECT_TRUE(savedCalled);
    EXPECT_EQ(d.result(), QDialog::Accepted);

    const QString ini = QStringLiteral("TVPX.INI");
    using profile::GetPrivateProfileInt;
    // The fallback of -1 tells a key that was not written from a stored 0 or 1.
    EXPECT_EQ(GetPrivateProfileInt("Display", "Userdefined", -1, ini), 1);
    EXPECT_EQ(GetPrivateProfileInt("Display", "Windowsdefault", -1, ini), 0);
    EXPECT_EQ(GetPrivateProfileInt("Time", "Max", -1, ini), 0);
    EXPECT_EQ(GetPrivateProfileInt("Time", "Min", -1, ini), 1);
    EXPECT_EQ(GetPrivateProfileInt("Display", "Ontop", -1, ini), 1);
    EXPECT_EQ(GetPrivateProfileInt("Display", "Scroll", -1, ini), 1);
    EXPECT_EQ(GetPrivateProfileInt("Display", "Alpha", -1, ini), 1);
    EXPECT_EQ(GetPrivateProfileInt("Display", "Sound", -1, ini), 1);

    tv::AppSettings loaded;
    tv::LoadSettings(loaded);
    // File, settings in memory and form must all agree after Save.
    EXPECT_EQ(DisplayOptionsOf(loaded), DisplayOptionsOf(app_.settings));
    EXPECT_EQ(DisplayOptionsOf(loaded), d.form().options());
    // The wait cursor is set once and the arrow put back once, in that order.
    EXPECT_EQ(ui_.cursors, (std::vector<ui::Cursor>{ui::Cursor::Wait, ui::Cursor::Arrow}));

    // A dialog opened now starts from what was stored.
    DisplayOptionsDialog again(app_, nullptr);
    EXPECT_TRUE(again.box(kScrollBarBox)->isChecked());
    EXPECT_TRUE(again.box(kUserDefinedBox)->isChecked());
    EXPECT_FALSE(again.box(kWindowsDefaultBox)->isChecked());
}

TEST_F(DisplayOptionsTest, CancelStoresNothing) {
    DisplayOptionsDialog d(app_, nullptr);
    d.saved = [](const DisplayOptionsForm&) { ADD_FAILURE() << "saved on Cancel"; };
    d.box(kScrollBarBox)->click();
    d.box(kSoundBox)->click();
    // The clicks changed only the dialog's form; the settings keep their 0 because Cancel does not
    // copy them over.
    d.SIZEMSGPROC(kDisplayCancel);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The fixture removed the file, so finding one here would mean that something was written.
    EXPECT_FALSE(QFile::exists(profile::ProfilePath(QStringLiteral("TVPX.INI"))));
    EXPECT_EQ(app_.settings.Scroll, 0);
    EXPECT_EQ(app_.settings.Sound, 0);
}

TEST_F(DisplayOptionsTest, HelpOpensItsContext) {
    DisplayOptionsDialog d(app_, nullptr);
    d.SIZEMSGPROC(kDisplayHelp);
    // Exactly one help call, checked before element 0 is read.
    ASSERT_EQ(ui_.helps.size(), 1u);
    EXPECT_EQ(ui_.helps[0].file, QStringLiteral("TVPX.HLP"));
    EXPECT_EQ(ui_.helps[0].command, ui::HelpCommand::Context);
    EXPECT_EQ(ui_.helps[0].context, 4001);
    EXPECT_EQ(d.result(), 0);  // the dialog stays open
}

TEST(DisplayOptionsLayout, AlphabetSwitchResizesTheMainWindow) {
    // From a height of 220 the result is one more than the height given.
    EXPECT_EQ(HeightAfterAlphabetSwitch(220), 221);
    EXPECT_EQ(HeightAfterAlphabetSwitch(480), 481);
    // Just below that limit the result is 0 instead of a new height.
    EXPECT_EQ(HeightAfterAlphabetSwitch(219), 0);
    EXPECT_EQ(HeightAfterAlphabetSwitch(200), 0);
}

}  // namespace

// The dialing dialogs offscreen: SETUP and REDIAL writing their keys, NO_NUMBER's choice,
// the keypad dialog with its history, and the clipboard number.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/app.h"
#include "dialing/clipboard_number.h"
#include "dialing/manual_dial_dialog.h"
#include "dialing/no_number_dialog.h"
#include "dialing/redial_dialog.h"
#include "dialing/setup_dialog.h"
#include "platform/profile.h"
#include "resources/strings.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_env.h"

using namespace dialing;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Reads the value back from TVPX.INI, not from the settings in memory. "<missing>" marks a key
// that was not written, which an empty string could not tell apart from an empty value.
QString iniValue(const char* section, const char* key) {
    return profile::GetPrivateProfileString(S(section), S(key), S("<missing>"), 300, S("TVPX.INI"));
}

class DialogsTest : public ::testing::Test {
  protected:
    // Without the file from an earlier test, "<missing>" proves that the current test wrote
    // nothing. Removing a file that is not there is no error.
    void SetUp() override { std::filesystem::remove(testenv::settingsDir() / "TVPX.INI"); }
    testenv::ScriptedUi ui;
    // The order of these members matters: the app is built on the UI above, and the reference
    // below points into the app's settings.
    tv::App app{ui};
    tv::AppSettings& s = app.settings;
};

}  // namespace

TEST_F(DialogsTest, SetupShowsTheValuesAndSaveWritesEveryKey) {
    s.Port = S("No Modem");
    s.Baud = S("115200");  // not a listed speed: kept and shown
    // The first device has a description and a lasting by-id path, the second has neither. A
    // device with a by-id path is listed under both paths, the lasting one first.
    const std::vector<SerialDevice> devices = {
        {S("/dev/ttyACM0"), S("USB Modem"), S("/dev/serial/by-id/usb-Modem_1234-if00")},
        {S("/dev/ttyS0"), QString(), QString()},
    };
    SetupDialog d(s, ui, devices, nullptr);
    QComboBox* port = d.list(kSetupPortList);
    EXPECT_EQ(port->currentText(), S("No Modem"));
    // The item data holds the value that is saved; the visible text may add the description, as
    // the sixth entry shows.
    QStringList values;
    for (int i = 0; i < port->count(); ++i)
        values << port->itemData(i).toString();
    EXPECT_EQ(values, QStringList({S("COM1"), S("COM2"), S("COM3"), S("COM4"), S("No Modem"),
                                   S("/dev/serial/by-id/usb-Modem_1234-if00"), S("/dev/ttyACM0"),
                                   S("/dev/ttyS0")}));
    EXPECT_EQ(port->itemText(5), S("/dev/serial/by-id/usb-Modem_1234-if00 (USB Modem)"));
    EXPECT_EQ(d.list(kSetupSpeedList)->currentText(), S("115200"));
    // The settings store the list index. The defaults stand on the "No" entries, which for the
    // suffix is index 2, as the saved keys show.
    EXPECT_EQ(d.list(kSetupClipPrefixList)->currentText(), S("No Prefix"));
    EXPECT_EQ(d.list(kSetupClipSuffixList)->currentText(), S("No Suffix"));
    EXPECT_EQ(d.edit(102)->text(), S("ATV1M1X4E0"));
    EXPECT_EQ(d.edit(102)->maxLength(), 60);
    EXPECT_EQ(d.edit(104)->maxLength(), 20);
    EXPECT_EQ(d.edit(123)->maxLength(), 40);

    d.edit(102)->setText(S("ATZ"));
    d.edit(108)->setText(S("0,"));
    // Four COM names and "No Modem" take 0 to 4, so 5 is the by-id path. The saved port must be
    // that path without "(USB Modem)".
    port->setCurrentIndex(5);
    d.list(kSetupSpeedList)->setCurrentIndex(d.list(kSetupSpeedList)->findText(S("9600")));
    d.list(kSetupClipPrefixList)->setCurrentIndex(1);
    // One call copies the fields to the settings, writes the INI file and closes the dialog as
    // accepted.
    d.save();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(s.Port, S("/dev/serial/by-id/usb-Modem_1234-if00"));
    EXPECT_EQ(s.ModemInit, S("ATZ"));
    EXPECT_EQ(s.ClipPrefix, 1);
    // Includes keys whose fields were left alone, such as ModemDial and DialSuffix2: saving writes
    // their current values too.
    const std::pair<const char*, const char*> keys[] = {
        {"Port", "/dev/serial/by-id/usb-Modem_1234-if00"},
        {"Baud", "9600"},
        {"ModemInit", "ATZ"},
        {"ModemDial", "ATDT"},
        {"ModemHangup", "ATH0"},
        {"DialPrefix2", "0,"},
        {"DialSuffix2", "W 1234"},
        {"ClipPrefix", "1"},
        {"ClipSuffix", "2"},
    };
    for (auto [key, value] : keys)
        EXPECT_EQ(iniValue("Modem", key), S(value)) << key;
}

TEST_F(DialogsTest, SetupKeepsValuesWhenNothingIsSelected) {
    s.Port = S("COM3");
    s.ClipPrefix = 7;  // no entry of the list
    SetupDialog d(s, ui, {}, nullptr);
    EXPECT_EQ(d.list(kSetupPortList)->currentText(), S("COM3"));
    EXPECT_EQ(d.list(kSetupClipPrefixList)->currentIndex(), -1);
    // With no selection there is no value to read, so saving must keep COM3 and not write an empty
    // port.
    d.list(kSetupPortList)->setCurrentIndex(-1);
    d.save();
    EXPECT_EQ(iniValue("Modem", "Port"), S("COM3"));
    // A stored index outside the list survives opening and saving the dialog unchanged.
    EXPECT_EQ(iniValue("Modem", "ClipPrefix"), S("7"));
    s.Port = S("com1");  // a COM name in any case selects its entry
    SetupDialog again(s, ui, {}, nullptr);
    EXPECT_EQ(again.list(kSetupPortList)->currentText(), S("COM1"));
}

TEST_F(DialogsTest, RedialArrowsStayWithinTheirRangeAndSaveWritesTheKeys) {
    // Starts both values at an end of their range: the delay at the top, the attempts at the
    // bottom.
    s.RedialDelay = 99;
    s.RedialAttempts = 0;
    RedialDialog d(s, ui, nullptr);
    EXPECT_EQ(d.delayEdit()->text(), S("99"));
    EXPECT_EQ(d.attemptsEdit()->text(), QString());  // 0 shows nothing
    // The delay is already at its limit, so the arrow changes nothing.
    d.command(kRedialDelayUp);
    EXPECT_EQ(d.delayEdit()->text(), S("99"));
    d.command(kRedialAttemptsDown);
    // Down at the bottom stays at 0, but the field, empty until now, shows the digit once an arrow
    // has been used.
    EXPECT_EQ(d.attemptsEdit()->text(), S("0"));
    for (int i = 0; i < 3; ++i)
        d.command(kRedialAttemptsUp);
    d.command(kRedialDelayDown);
    // The arrows change the settings directly, before Save. The INI file follows when the dialog
    // is saved.
    EXPECT_EQ(s.RedialDelay, 98);  // in use at once
    EXPECT_EQ(s.RedialAttempts, 3);
    d.enableBox()->setChecked(true);
    d.command(1);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(s.Redial, 1);
    // Save also sets the countdown to the new delay, so the next redial starts from 98.
    EXPECT_EQ(s.RedialCountdown, 98);
    EXPECT_EQ(iniValue("Modem", "Redial"), S("1"));
    EXPECT_EQ(iniValue("Modem", "RedialDelay"), S("98"));
    EXPECT_EQ(iniValue("Modem", "RedialAttempts"), S("3"));
}

// The keypad keys and REDIAL's arrows are pressed by Enter and Space when focused, as any
// push button: Enter must not press the dialog's default (Dial, Save) instead.
TEST_F(DialogsTest, EnterAndSpaceOnAFocusedKeyOrArrowPressThatKey) {
    // Values away from the limits, so that two presses in either direction both show.
    s.RedialDelay = 10;
    s.RedialAttempts = 5;
    // The dialogs opened below work on this state, so it has to outlive them.
    ManualDial state;
    auto named = [](QWidget* d, const char* name) {
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->accessibleName() == S(name))
                return b;
        // The cast gives both returns the same type, which the lambda needs to deduce its own. The
        // caller checks for null.
        return static_cast<QPushButton*>(nullptr);
    };
    // The two dialogs, and what each shows after a press.
    auto manualDial = [&] { return std::make_unique<ManualDialDialog>(state, s, ui, nullptr); };
    auto redial = [&] { return std::make_unique<RedialDialog>(s, ui, nullptr); };
    // The cast holds because each row pairs its opener with a reader for the same dialog.
    auto number = [](QDialog* d) {
        return static_cast<ManualDialDialog*>(d)->numberBox()->currentText();
    };
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QDialog>()> open;
        const char* button;  // its accessible name
        std::function<QString(QDialog*)> value;
        // The value after Enter and then after Space on the same dialog, so the second builds on
        // the first: a delay of 10 gives 11, then 12.
        std::vector<QString> afterEachKey;
        // A key that the dialog's default button would write. If it is still missing at the end,
        // Enter did not reach that button.
        std::pair<const char*, const char*> untouchedKey;  // TVPX.INI section and key
    } cases[] = {
        {"keypad key 5",
         manualDial,
         "Key 5",
         number,
         {S("5"), S("55")},
         {"Manual Dial", "Manual0"}},
        {"keypad key #",
         manualDial,
         "Key #",
         number,
         {S("#"), S("##")},
         {"Manual Dial", "Manual0"}},
        {"longer delay",
         redial,
         "Longer delay",
         [](QDialog* d) { return static_cast<RedialDialog*>(d)->delayEdit()->text(); },
         {S("11"), S("12")},
         {"Modem", "RedialDelay"}},
        {"fewer attempts",
         redial,
         "Fewer attempts",
         [](QDialog* d) { return static_cast<RedialDialog*>(d)->attemptsEdit()->text(); },
         {S("4"), S("3")},
         {"Modem", "RedialAttempts"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QDialog> d = c.open();
        d->show();
        QPushButton* b = named(d.get(), c.button);
        ASSERT_NE(b, nullptr);
        const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Space};
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            // Focus is set again for each key, so the second press does not depend on what the
            // first did to it.
            b->setFocus();
            QTest::keyClick(b, keys[i]);
            EXPECT_TRUE(d->isVisible()) << i;
            // A rejected dialog also has the result 0, so this check counts only together with the
            // visible one above.
            EXPECT_EQ(d->result(), 0) << i;
            EXPECT_EQ(c.value(d.get()), c.afterEachKey[i]) << i;
        }
        // The arrows have changed the settings in memory by now, but the file must still be
        // without the key.
        EXPECT_EQ(iniValue(c.untouchedKey.first, c.untouchedKey.second), S("<missing>"));
    }
}

// Each button row: the ids and names, Enter on a focused button presses that button (a
// focused Cancel cancels and writes nothing), Enter anywhere else presses the default.
TEST_F(DialogsTest, ButtonRowsAnswerEnterOnTheFocusedButton) {
    // Buttons are found by object name, "button" and the command id. The result is null if there
    // is no such button, which the first loop checks.
    auto button = [](QWidget* d, int id) {
        return d->findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
    };
    auto enter = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); };
    s.Port = S("COM2");
    {
        SetupDialog d(s, ui, {}, nullptr);
        d.show();
        // An unsaved edit, so that Cancel has something to throw away.
        d.edit(102)->setText(S("ATZ"));
        for (auto [id, name] : {std::pair{kSetupSaveButton, "Save"},
                                {ui::IDCANCEL, "Cancel"},
                                {kSetupHelpButton, "Help"}}) {
            ASSERT_NE(button(&d, id), nullptr) << id;
            EXPECT_EQ(button(&d, id)->accessibleName(), S(name));
        }
        EXPECT_TRUE(button(&d, kSetupSaveButton)->isDefault());
        enter(button(&d, kSetupHelpButton));
        ASSERT_EQ(ui.helps.size(), 1u);
        EXPECT_EQ(ui.helps[0].context, kSetupHelpContext);
        enter(button(&d, ui::IDCANCEL));
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(iniValue("Modem", "ModemInit"), S("<missing>"));
        EXPECT_NE(s.ModemInit, S("ATZ"));
        // The same dialog is shown again after Cancel, with the edited text still in its field.
        // That is why Enter can now save "ATZ".
        d.show();
        enter(d.edit(102));  // Enter in a field saves
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(iniValue("Modem", "ModemInit"), S("ATZ"));
    }
    {
        RedialDialog d(s, ui, nullptr);
        d.show();
        // Turns the box against the stored value, so that a Cancel that saved would have something
        // to write.
        d.enableBox()->setChecked(!s.Redial);
        enter(button(&d, kRedialHelpButton));
        // The UI is shared by all the dialogs of this test, so the help calls add up: one from
        // SETUP, one from here.
        ASSERT_EQ(ui.helps.size(), 2u);
        EXPECT_EQ(ui.helps[1].context, kRedialHelpContext);
        enter(button(&d, ui::IDCANCEL));
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // SETUP's save above wrote to the same section but not this key, so it is still missing.
        EXPECT_EQ(iniValue("Modem", "Redial"), S("<missing>"));
        d.show();
        enter(d.delayEdit());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(iniValue("Modem", "Redial"), QString::number(s.Redial));
    }
    {
        ManualDial state;
        ManualDialDialog d(state, s, ui, nullptr);
        d.show();
        EXPECT_TRUE(button(&d, ui::IDOK)->isDefault());
        d.command(106);  // "5"
        // Clear is not the default button: if Enter went to Dial instead, the dialog would close
        // with the 5.
        enter(button(&d, kManualClear));
        EXPECT_EQ(d.numberBox()->currentText(), QString());
        EXPECT_TRUE(d.isVisible());
        d.command(106);
        enter(button(&d, ui::IDCANCEL));
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(iniValue("Manual Dial", "Manual0"), S("<missing>"));
    }
    {
        tv::ContactRecord rec;
        tv::SetMember(rec.FAX, "999");
        NoNumberDialog d(rec, s, nullptr);
        d.show();
        // Picking Fax enables OK. Without it, Enter on the check box further down would have no
        // default to press.
        d.box(1022)->click();
        EXPECT_EQ(d.okButton(), button(&d, ui::IDOK));
        enter(button(&d, ui::IDCANCEL));
        EXPECT_EQ(d.result(), QDialog::Rejected);
        d.show();
        // Enter on a check box does not toggle it; it goes to the default button, so Fax stays
        // picked and the dialog is accepted.
        enter(d.box(1022));
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
}

TEST_F(DialogsTest, NoNumberOffersOnlyTheNumbersTheContactHas) {
    tv::ContactRecord rec;
    tv::SetMember(rec.FAX, "999");
    // Fills in the captions that the boxes show, so it has to run before the dialog is built.
    tv::DeriveCaptions(s);
    NoNumberDialog d(rec, s, nullptr);
    EXPECT_EQ(d.windowTitle(), S("Select Number"));
    EXPECT_EQ(d.box(1019)->text(), S("Business Ph."));
    EXPECT_EQ(d.box(1022)->text(), S("Fax"));
    // The three numbers this contact lacks. Their boxes stay visible but cannot be picked.
    for (int id : {1019, 1020, 1021}) {
        EXPECT_FALSE(d.box(id)->isEnabled()) << id;
        // Still readable: which numbers are missing shows in dark grey on the light grey.
        EXPECT_LE(qGray(d.box(id)->palette().color(QPalette::Disabled, QPalette::WindowText).rgb()),
                  140)
            << id;
    }
    EXPECT_TRUE(d.box(1022)->isEnabled());
    // Having a single number to choose from does not select it; the user must still check it.
    EXPECT_FALSE(d.okButton()->isEnabled());
    d.box(1022)->click();
    EXPECT_TRUE(d.okButton()->isEnabled());
    EXPECT_EQ(d.picked(), NumberKind::Fax);
    d.box(1022)->click();  // unchecking the only box greys OK again
    EXPECT_FALSE(d.okButton()->isEnabled());
    EXPECT_EQ(d.picked(), NumberKind::None);
}

TEST_F(DialogsTest, KeypadPrefixSuffixAndClear) {
    s.DialPrefix2 = S("9,");
    s.DialPrefix1 = S("0,");
    s.DialSuffix1 = S("#1");
    ManualDial state;
    ManualDialDialog d(state, s, ui, nullptr);
    QComboBox* box = d.numberBox();
    for (int k : {106, 106, 106})  // "5" three times
        d.command(k);
    EXPECT_EQ(box->currentText(), S("555"));
    // The affixes are put around the dialog's own number, so a prefix pressed after the digits
    // still goes in front.
    d.command(119);  // Prefix 2
    EXPECT_EQ(box->currentText(), S("9,555"));
    d.command(121);  // Suffix 1
    EXPECT_EQ(box->currentText(), S("9,555#1"));
    // The prefixes exclude each other: "9," is taken off and "0," put on, while the suffix stays.
    d.command(118);  // Prefix 1 replaces Prefix 2
    EXPECT_EQ(box->currentText(), S("0,555#1"));
    EXPECT_FALSE(d.affixButton(119)->isChecked());
    EXPECT_TRUE(d.affixButton(118)->isChecked());
    d.command(kManualClear);
    EXPECT_EQ(box->currentText(), QString());

    // Typed without a keypad key, the number is not the dialog's yet.
    box->setEditText(S("777"));
    d.command(118);
    // Built from the dialog's own number, which Clear left empty, so the typed 777 is lost. Clear
    // also released Suffix 1, or the text would be "0,#1".
    EXPECT_EQ(box->currentText(), S("0,"));

    // A keypad key on a full number is ignored.
    box->setEditText(QString(80, u'1'));
    d.command(kFirstKeypadKey);
    EXPECT_EQ(box->currentText().size(), 80);
}

TEST_F(DialogsTest, DialKeepsAHistoryOfTwentyAndRefusesAnEmptyNumber) {
    // A port has to be set, because Dial refuses to go on with "No Modem", as the end of this test
    // shows.
    s.Port = S("COM2");
    // Writes five entries more than the dialog keeps, 5500 to 5524, to see what happens to the
    // surplus.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(tv::WriteSettingString(S("Manual Dial"), QStringLiteral("Manual%1").arg(i),
                                           QStringLiteral("55%1").arg(i, 2, 10, QLatin1Char('0'))));
    ManualDial state;
    {
        ManualDialDialog d(state, s, ui, nullptr);
        EXPECT_EQ(d.numberBox()->count(), 20);
        d.numberBox()->setEditText(QString());
        d.command(1);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, S("I Need a Number to dial!"));
        // After the message the dialog stays as it was, so the user can enter a number.
        EXPECT_NE(d.result(), QDialog::Accepted);

        d.numberBox()->setEditText(S("5500"));  // 55001... begins with it: no new entry
        d.command(1);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(state.number(), S("5500"));
        EXPECT_EQ(d.numberBox()->count(), 20);
    }
    // A new dialog on the same state, now with a number that the history does not hold.
    ManualDialDialog d(state, s, ui, nullptr);
    d.command(109);  // "8"
    d.command(119);  // Prefix 2, remembered at Dial
    d.command(1);
    EXPECT_EQ(state.number(), S("9,8"));
    // The new number goes to the front and moves the rest down by one: 5518 goes from 18 to 19,
    // and 5519 drops out.
    EXPECT_EQ(iniValue("Manual Dial", "Manual0"), S("9,8"));
    EXPECT_EQ(iniValue("Manual Dial", "Manual19"), S("5518"));
    EXPECT_EQ(iniValue("Manual Dial", "Manual20"), S("5520"));  // left as it was
    // The pressed prefix lives on in the shared state, the number does not.
    ManualDialDialog next(state, s, ui, nullptr);
    EXPECT_TRUE(next.affixButton(119)->isChecked());
    EXPECT_EQ(next.numberBox()->currentText(), QString());

    // Changed while the dialog is open, so the port must be checked when Dial is pressed and not
    // when the dialog opens.
    s.Port = S("No Modem");
    ui.boxes.clear();
    next.numberBox()->setEditText(S("1"));
    next.command(1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, res::LoadString(56));
}

TEST_F(DialogsTest, ClipboardNumberIsItsFirstLineTrimmedAndChecked) {
    // The first line alone counts, even if it is empty: "\n555" gives nothing, not 555. Spaces
    // around the number go, those inside it stay.
    struct Case {
        const char* text;
        const char* number;
    } cases[] = {
        {"5550100", "5550100"},
        {"  555 0100 \r\nATZ\r\n", "555 0100"},
        {"\n555", ""},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardNumberOf(S(c.text)), S(c.number)) << c.text;
    // A longer text is cut to 40 characters, not refused.
    EXPECT_EQ(ClipboardNumberOf(QString(60, u'7')).size(), 40);

    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText(S("5550100"));
    EXPECT_EQ(FetchClipboardNumber(ui, nullptr), S("5550100"));
    EXPECT_TRUE(ui.boxes.empty());

    // The dash makes the text doubtful, so the user is asked. No gives no number; Yes gives the
    // text unchanged, dash included.
    clip->setText(S("555-0100"));
    ui.answers = {ui::IDNO};
    EXPECT_EQ(FetchClipboardNumber(ui, nullptr), std::nullopt);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, res::LoadString(62));
    ui.answers = {ui::IDYES};
    EXPECT_EQ(FetchClipboardNumber(ui, nullptr), S("555-0100"));

    ui.boxes.clear();
    // Clipboard text that is empty or all white space gives a message and no number.
    for (const char* blank : {"", "  \t "}) {
        clip->setText(S(blank));
        EXPECT_EQ(FetchClipboardNumber(ui, nullptr), std::nullopt);
    }
    // Not deleted here, because the clipboard takes ownership in setMimeData. It offers image data
    // and no text, which is what this case needs.
    auto* image = new QMimeData;
    image->setData(S("image/png"), QByteArray("\x89PNG"));
    clip->setMimeData(image);
    EXPECT_EQ(FetchClipboardNumber(ui, nullptr), std::nullopt);
    // Two blank texts and the image, one message each.
    ASSERT_EQ(ui.boxes.size(), 3u);
    for (const auto& b : ui.boxes) {
        EXPECT_EQ(b.text, res::LoadString(60));
        EXPECT_EQ(b.caption, S("Telvora Information"));
    }
}

// Loading TVPX.INI into AppSettings: defaults, cutting, captions.
#include "core/settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>

#include "core/app.h"
#include "core/settings_keys.h"
#include "engine/dbengine.h"
#include "platform/profile.h"
#include "resources/strings.h"
#include "tests/support/frozen_files.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_env.h"

using namespace tv;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Replaces the whole settings file, so no key of an earlier test survives. ASSERT_TRUE returns
// from this helper only: a failed open is recorded as a failure, but the calling test runs on.
void writeIni(const QByteArray& bytes) {
    QFile f(QString::fromStdString((testenv::settingsDir() / "TVPX.INI").string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Removing a file that is not there is no error, so a test may call this whatever ran before it.
void removeIni() {
    std::filesystem::remove(testenv::settingsDir() / "TVPX.INI");
}

}  // namespace

TEST(Settings, EveryDefaultWithNoSettingsFile) {
    removeIni();
    AppSettings s;
    s.Bottons = -1;  // make sure the values come from loading, not from the initialisers
    s.Port.clear();
    LoadSettings(s);

    // The table copies each member as it is built, so it has to come after LoadSettings; built
    // earlier, it would compare the values set above.
    struct IntCase {
        const char* name;
        int actual, expected;
    } ints[] = {
        {"Userdefined", s.Userdefined, 0},
        {"Windowsdefault", s.Windowsdefault, 1},
        {"Scroll", s.Scroll, 0},
        {"Ontop", s.Ontop, 0},
        {"Alpha", s.Alpha, 0},
        {"Sound", s.Sound, 0},
        {"Bottons", s.Bottons, 18},
        {"Max", s.Max, 1},
        {"Min", s.Min, 0},
        {"RColor", s.RColor, 0},
        {"GColor", s.GColor, 128},
        {"BColor", s.BColor, 128},
        {"ClipPrefix", s.ClipPrefix, 3},
        {"ClipSuffix", s.ClipSuffix, 2},
        {"Redial", s.Redial, 0},
        {"RedialDelay", s.RedialDelay, 5},
        {"RedialAttempts", s.RedialAttempts, 5},
        {"RedialCountdown", s.RedialCountdown, 5},
    };
    // EXPECT rather than ASSERT, so one wrong default does not hide the others; the name tells
    // which key it was.
    for (const IntCase& c : ints)
        EXPECT_EQ(c.actual, c.expected) << c.name;

    // PortDefinition is put together from two other values: port "COM2" and baud "2400" give
    // "COM2:2400,N,8,1".
    struct TextCase {
        const char* name;
        QString actual;
        const char* expected;
    } texts[] = {
        {"Alphabet", s.Alphabet, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"ModemInit", s.ModemInit, "ATV1M1X4E0"},
        {"ModemDial", s.ModemDial, "ATDT"},
        {"ModemHangup", s.ModemHangup, "ATH0"},
        {"DialPrefix1", s.DialPrefix1, ""},
        {"DialPrefix2", s.DialPrefix2, "9,"},
        {"DialPrefix3", s.DialPrefix3, "8,"},
        {"DialSuffix1", s.DialSuffix1, ""},
        {"DialSuffix2", s.DialSuffix2, "W 1234"},
        {"Port", s.Port, "COM2"},
        {"Baud", s.Baud, "2400"},
        {"PortDefinition", s.PortDefinition, "COM2:2400,N,8,1"},
        {"File0", s.File[0], ""},
        {"File3", s.File[3], ""},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(c.actual, S(c.expected)) << c.name;

    // Index i holds the caption of field i + 1. "Prefix" and "Suffix" stand here twice: fields 11
    // and 12 follow the business phone (10), fields 15 and 16 the residence (14).
    const char* captions[kFieldCount] = {
        "Title",  "Last Name", "First Name",   "Company",    "Address",  "Address 2", "City",
        "State",  "Zip",       "Business Ph.", "Prefix",     "Suffix",   "Ext.",      "Residence",
        "Prefix", "Suffix",    "Fax",          "Department", "Location", "Notes",     "Name"};
    for (int i = 0; i < kFieldCount; ++i)
        EXPECT_EQ(s.FieldCaptions[i], S(captions[i])) << "field " << i + 1;

    // Columns have an order of their own: column 1 shows the caption of field 21 ("Name"), and
    // "Title", field 1, comes only as column 11.
    const char* columns[kColumnCount] = {"Name",  "Company",      "Address",   "City", "State",
                                         "Zip",   "Business Ph.", "Residence", "Ext.", "Fax",
                                         "Title", "Department",   "Location"};
    for (int i = 0; i < kColumnCount; ++i)
        EXPECT_EQ(s.ColumnCaptions[i], S(columns[i])) << "column " << i + 1;
}

TEST(Settings, StoredValuesAreReadCutAndEmptyCaptionsFallBack) {
    // Section and key names are written here in mixed case ("display", "ALPHA", "MODEM", "port")
    // and must still be found. Field 0 is empty and field 9 holds blanks only, two ways for a
    // caption to be missing.
    writeIni(
        "[display]\nuserdefined=1\nALPHA=1\nBottons=25\nAlphabet=ABC\n"
        "[MODEM]\nport=No Modem\nBaud=19200\nModemInit=" +
        QByteArray(80, 'I') +
        "\n"
        "[Fields]\nField 0=\nField 1=Surname\nField 20=Full name\nField 9=   \n"
        "[File]\nFile0=/data/" +
        QByteArray(300, 'p') + ".dbf\n");
    AppSettings s;
    LoadSettings(s);
    EXPECT_EQ(s.Userdefined, 1);
    EXPECT_EQ(s.Alpha, 1);
    EXPECT_EQ(s.Bottons, 25);
    EXPECT_EQ(s.Alphabet, S("ABC"));
    EXPECT_EQ(s.Port, S("No Modem"));
    // The definition is built from the loaded port and speed even when the port is not a device at
    // all.
    EXPECT_EQ(s.PortDefinition, S("No Modem:19200,N,8,1"));
    // The text kept is one character shorter than the capacity: of the 80 letters written, 60 come
    // back.
    EXPECT_EQ(s.ModemInit, QString(60, u'I'));  // capacity 61
    // The path written is 6 + 300 + 4 = 310 characters, so the cut also takes the ".dbf" at its
    // end.
    EXPECT_EQ(s.File[0].size(), 259);           // capacity 260

    // Keys count from 0 and fields from 1: key "Field 1" is field 2, "Field 20" is field 21.
    // Fields 1 and 10 had an empty and a blank caption, so they show their defaults.
    struct Case {
        int field;
        const char* caption;
    } cases[] = {{1, "Title"}, {2, "Surname"}, {21, "Full name"}, {10, "Business Ph."}};
    for (const Case& c : cases)
        EXPECT_EQ(s.FieldCaptions[c.field - 1], S(c.caption));
    EXPECT_EQ(s.ColumnCaptions[0], S("Full name"));  // column 1 follows field 21
    // Column 11 takes the caption of field 1, here the default it fell back to.
    EXPECT_EQ(s.ColumnCaptions[10], S("Title"));
}

TEST(Settings, PortAndPortMappingsHoldWholeDevicePaths) {
    // A USB modem's stable name is far longer than the COM names the port once held.
    const QByteArray byId = "/dev/serial/by-id/usb-U.S._Robotics_USB_Modem_0000001-if00";
    // Key COMn fills Ports[n - 1]. COM1 and COM3 are left out, and "com4" is in lower case to show
    // that case does not matter here either.
    writeIni("[Modem]\nPort=/dev/ttyUSB0\nBaud=115200\n[Ports]\nCOM2=" + byId +
             "\ncom4=/dev/ttyACM1\n");
    AppSettings s;
    LoadSettings(s);
    EXPECT_EQ(s.Port, S("/dev/ttyUSB0"));
    // The speed stays text in the settings; it is not turned into a number on loading.
    EXPECT_EQ(s.Baud, S("115200"));
    // A port without a mapping is left empty, not filled with a device name.
    EXPECT_EQ(s.Ports[0], QString());
    EXPECT_EQ(s.Ports[1], QString::fromLatin1(byId));
    EXPECT_EQ(s.Ports[3], S("/dev/ttyACM1"));
}

TEST(Settings, WrittenIntegersAreUnsignedDecimalAndReadBack) {
    removeIni();
    // There is no file yet, so the first write has to create it, and the later ones must keep what
    // is already there.
    ASSERT_TRUE(WriteSettingInt(S("Display"), S("Bottons"), 22));
    ASSERT_TRUE(WriteSettingInt(S("Color"), S("RColor"), 255));
    ASSERT_TRUE(WriteSettingString(S("Fields"), S("Field 20"), S("Who")));
    AppSettings s;
    LoadSettings(s);
    EXPECT_EQ(s.Bottons, 22);
    EXPECT_EQ(s.RColor, 255);
    // Key number and array index agree: "Field 20" is FieldCaptions[20], the last caption.
    EXPECT_EQ(s.FieldCaptions[20], S("Who"));
    // Reads the raw text past the loader, to show that the file itself holds plain decimal digits.
    EXPECT_EQ(
        profile::GetPrivateProfileString(S("Display"), S("Bottons"), S(""), 20, S("TVPX.INI")),
        S("22"));
}

TEST(Settings, ListsStopAtTheFirstEmptyKey) {
    // Manual3 has a value but stands behind the empty Manual2, so it must not show up in the list.
    writeIni("[Manual Dial]\nManual0=5550100\nManual1=5550101\nManual2=\nManual3=5550103\n");
    EXPECT_EQ(ReadSettingList(S("Manual Dial"), S("Manual"), 20, kCapManualNumber),
              (QStringList{S("5550100"), S("5550101")}));
    // The file has no such section: that gives an empty list, not an error.
    EXPECT_TRUE(ReadSettingList(S("Ext_Search"), S("String"), 20, kCapSearchKeyword).isEmpty());
}

TEST(Settings, MessageBoxesTakeTextAndCaptionFromTheStringTable) {
    testenv::ScriptedUi ui;
    // StringBox is handed no ui, so the App built around the scripted one has to exist before the
    // first box and outlive the last.
    App app(ui);
    StringBox(nullptr, 9, res::kCaptionError, ui::MB_ICONSTOP);
    StringBox(nullptr, 43, res::kCaptionInformation, ui::MB_ICONEXCLAMATION);
    // ASSERT, because the lines below index both boxes.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text,
              S("Please correct problem and restart Telvora.\nTelvora will now terminate ! "));
    EXPECT_EQ(ui.boxes[0].caption, S("Telvora Error"));
    EXPECT_EQ(ui.boxes[0].flags, unsigned(ui::MB_ICONSTOP));
    EXPECT_EQ(ui.boxes[1].caption, S("Telvora Information"));
}

// Every key of the table goes out through its writer and comes back through the loader into
// the same member; a settings file that cannot be written is reported, not ignored.
TEST(SettingsKeys, EveryKeyWrittenComesBackInItsMember) {
    // Starting without a file means that whatever is loaded below was written by this test.
    removeIni();
    AppSettings out;
    int n = 0;
    for (const IntKey& k : kIntKeys) {
        // The counter runs on through both tables, so each key gets its own value (40, 41 and so
        // on). Two keys that landed in each other's member would show up as a mismatch.
        out.*k.member = 40 + n++;
        // The member pointer is what picks the key; 0 means the value was written.
        ASSERT_EQ(WriteSetting(out, k.member), 0) << k.key;
    }
    for (const TextKey& k : kTextKeys) {
        // Continues the same count, so no two text keys share a value either.
        out.*k.member = QStringLiteral("v%1").arg(n++);
        ASSERT_EQ(WriteSetting(out, k.member), 0) << k.key;
    }
    for (int i = 0; i < kRecentFileKeys.count; ++i)
        ASSERT_EQ(WriteNumberedKey(kRecentFileKeys, i, QStringLiteral("/data/f%1.dbf").arg(i)), 0);
    for (int i = 0; i < kPortKeys.count; ++i)
        ASSERT_EQ(WriteNumberedKey(kPortKeys, i, QStringLiteral("/dev/ttyUSB%1").arg(i)), 0);
    for (int i = 0; i < kFieldCaptionKeys.count; ++i)
        ASSERT_EQ(WriteNumberedKey(kFieldCaptionKeys, i, QStringLiteral("Cap%1").arg(i)), 0);

    // Loads into a second object, so that a match can only come through the file and not from
    // values left in memory.
    AppSettings in;
    LoadSettings(in);
    for (const IntKey& k : kIntKeys)
        EXPECT_EQ(in.*k.member, out.*k.member) << k.key;
    for (const TextKey& k : kTextKeys)
        EXPECT_EQ(in.*k.member, out.*k.member) << k.key;
    EXPECT_EQ(in.File[3], S("/data/f3.dbf"));
    EXPECT_EQ(in.Ports[0], S("/dev/ttyUSB0"));    // key COM1
    EXPECT_EQ(in.FieldCaptions[20], S("Cap20"));  // key "Field 20"
    // The spellings users' files hold.
    EXPECT_EQ(KeyName(kPortKeys, 0), S("COM1"));
    // Caption and file keys count from 0 like their arrays, while port keys count from 1. A change
    // to these names would lose the values already stored under them.
    EXPECT_EQ(KeyName(kFieldCaptionKeys, 20), S("Field 20"));
    EXPECT_EQ(KeyName(kRecentFileKeys, 0), S("File0"));
}

// Defaults exist in two places, the member initialisers and the loader. Code that uses an object
// without loading it relies on the two agreeing, so a default changed in one must be changed in
// the other.
TEST(SettingsKeys, AFreshObjectHoldsTheDefaultsTheLoaderGivesAMissingFile) {
    removeIni();
    AppSettings loaded;
    LoadSettings(loaded);
    const AppSettings fresh;
    for (const IntKey& k : kIntKeys)
        EXPECT_EQ(fresh.*k.member, loaded.*k.member) << k.key;
    for (const TextKey& k : kTextKeys) {
        if (!k.defString) {  // the alphabet's default letters come with loading
            EXPECT_EQ(fresh.*k.member, loaded.*k.member) << k.key;
        }
    }
}

TEST(SettingsKeys, ASettingsFileThatCannotBeWrittenIsReported) {
    removeIni();
    AppSettings s;
    // Puts the file in place with Scroll=0 before it is frozen; the last check needs that stored
    // value.
    ASSERT_EQ(WriteSetting(s, &AppSettings::Scroll), 0);
    // The directory is frozen along with the file, so neither writing in place nor putting a new
    // file in its place can succeed.
    testenv::FrozenFiles frozen({testenv::settingsDir() / "TVPX.INI", testenv::settingsDir()});
    // Setting the immutable flag needs privileges and a file system that supports it; without them
    // the failure cannot be produced, so the test is skipped.
    if (!frozen.frozen())
        GTEST_SKIP() << "chattr +i is not available here";
    s.Scroll = 1;
    EXPECT_EQ(WriteSetting(s, &AppSettings::Scroll), db::e4write);
    EXPECT_EQ(WriteNumberedKey(kRecentFileKeys, 0, S("/x.dbf")), db::e4write);
    // An immutable file could not be replaced or removed by the tests that follow.
    frozen.thaw();
    AppSettings in;
    LoadSettings(in);
    // The 1 set in memory never reached the file, which still holds the 0 written first.
    EXPECT_EQ(in.Scroll, 0);
}

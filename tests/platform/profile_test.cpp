// The profile functions against real INI files in the test's own settings directory.
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <functional>

#include "tests/support/test_env.h"

using namespace profile;

namespace {

// Gives the full path for raw access to the file that the profile functions are asked for by its
// bare name. An empty name gives the settings directory itself.
QString iniPath(const char* name) {
    return QString::fromStdString((testenv::settingsDir() / name).string());
}

// A failed ASSERT here leaves this helper but not the calling test. The file is opened without
// text translation, so line ends reach the disk exactly as given.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened gives empty bytes, the same as an empty file, so a test that cares
// about the difference has to ask for existence.
QByteArray readRaw(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

const QString S(const char* s) {
    return QString::fromUtf8(s);
}

}  // namespace

TEST(Profile, MissingFileSectionOrKeyGivesTheDefault) {
    const QString f = S("absent.ini");
    EXPECT_EQ(GetPrivateProfileString(S("Modem"), S("Port"), S("COM2"), 11, f), S("COM2"));
    EXPECT_EQ(GetPrivateProfileInt(S("Display"), S("Bottons"), 18, f), 18);

    // The file has one section with one key, so the three lookups below differ in one thing each:
    // the key is missing, the section is missing, or both are there.
    writeRaw(iniPath("some.ini"), "[Modem]\nBaud=9600\n");
    EXPECT_EQ(GetPrivateProfileString(S("Modem"), S("Port"), S("COM2"), 11, S("some.ini")),
              S("COM2"));
    // Baud exists, but under [Modem]. Getting the default shows that a key is looked for in the
    // named section and not in the whole file.
    EXPECT_EQ(GetPrivateProfileString(S("Other"), S("Baud"), S("x"), 11, S("some.ini")), S("x"));
    EXPECT_EQ(GetPrivateProfileString(S("Modem"), S("Baud"), S("x"), 11, S("some.ini")), S("9600"));
}

TEST(Profile, SectionsAndKeysAreMatchedWithoutRegardToCase) {
    const QString f = S("case.ini");
    ASSERT_TRUE(WritePrivateProfileString(S("Modem"), S("Port"), S("COM3"), f));
    EXPECT_EQ(GetPrivateProfileString(S("MODEM"), S("port"), S(""), 11, f), S("COM3"));
    EXPECT_EQ(GetPrivateProfileString(S("modem"), S("PORT"), S(""), 11, f), S("COM3"));

    // Writing under another spelling replaces the key instead of adding a second one.
    ASSERT_TRUE(WritePrivateProfileString(S("mOdEm"), S("pOrT"), S("COM4"), f));
    EXPECT_EQ(GetPrivateProfileString(S("Modem"), S("Port"), S(""), 11, f), S("COM4"));
    QByteArray raw = readRaw(iniPath("case.ini"));
    // The bytes are lowered before counting, so a second key or section under any spelling would
    // raise the count above 1.
    EXPECT_EQ(raw.toLower().count("port="), 1) << raw.constData();
    EXPECT_EQ(raw.toLower().count("[modem]"), 1) << raw.constData();
}

TEST(Profile, ValuesAreCutToTheCapacityLessTheTerminator) {
    const QString f = S("cap.ini");
    const QString longValue(100, u'x');
    ASSERT_TRUE(WritePrivateProfileString(S("Fields"), S("Field 0"), longValue, f));
    // The capacity counts a terminator, as for a C buffer: 30 leaves 29 characters, and 101 just
    // holds all 100. At 200 the value is not padded, 1 has room for the terminator alone, and 0
    // must give an empty string and not a negative length.
    struct Case {
        int capacity;
        int expected;
    } cases[] = {{30, 29}, {101, 100}, {200, 100}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileString(S("Fields"), S("Field 0"), S(""), c.capacity, f).size(),
                  c.expected)
            << "capacity " << c.capacity;
    }
    // The default is cut the same way.
    EXPECT_EQ(GetPrivateProfileString(S("Fields"), S("none"), S("abcdef"), 4, f), S("abc"));
}

TEST(Profile, WritingKeepsCommentsAndEveryOtherLine) {
    // The sample mixes CRLF line ends, blanks around an equals sign, both comment signs and a line
    // that is no key, so a writer that rebuilt the file from parsed keys would change some of
    // these bytes.
    const QByteArray before =
        "; settings of the office\r\n"
        "[Display]\r\n"
        "Scroll = 1\r\n"
        "# old comment\r\n"
        "this line is not a key\r\n"
        "Alpha=0\r\n"
        "\r\n"
        "[Modem]\r\n"
        "Port=COM1\r\n";
    const QString path = iniPath("keep.ini");
    writeRaw(path, before);

    // The existing Alpha line is replaced where it stands and takes the spelling of the caller, so
    // it becomes ALPHA=1.
    ASSERT_TRUE(WritePrivateProfileString(S("display"), S("ALPHA"), S("1"), S("keep.ini")));
    // A new key goes after the last filled line of its section, before the blank line that parts
    // it from [Modem].
    ASSERT_TRUE(WritePrivateProfileString(S("Display"), S("Ontop"), S("1"), S("keep.ini")));
    // A new section goes to the end of the file after a blank line, and its lines get the CRLF
    // ends that the file already uses.
    ASSERT_TRUE(WritePrivateProfileString(S("TVxy"), S("x0"), S("12"), S("keep.ini")));

    const QByteArray after = readRaw(path);
    EXPECT_EQ(after,
              "; settings of the office\r\n"
              "[Display]\r\n"
              "Scroll = 1\r\n"
              "# old comment\r\n"
              "this line is not a key\r\n"
              "ALPHA=1\r\n"
              "Ontop=1\r\n"
              "\r\n"
              "[Modem]\r\n"
              "Port=COM1\r\n"
              "\r\n"
              "[TVxy]\r\n"
              "x0=12\r\n");
    EXPECT_EQ(GetPrivateProfileInt(S("Display"), S("Scroll"), 0, S("keep.ini")), 1);
    EXPECT_EQ(GetPrivateProfileInt(S("Display"), S("Alpha"), 0, S("keep.ini")), 1);

    // Nothing is left behind beside the file but its lock file.
    QStringList names = QDir(iniPath("")).entryList(QStringList{S("keep.ini*")}, QDir::Files);
    names.sort();
    EXPECT_EQ(names, (QStringList{S("keep.ini"), S("keep.ini.lock")}));
}

TEST(Profile, MalformedLinesAreSkippedWhenReading) {
    // `[Modem` without its bracket opens no section, but the next line does. Blanks around the key
    // and value are dropped and a matching pair of quotes is taken off, so Baud gives 1200. The
    // quote before `half` has no partner and stays in the value.
    writeRaw(iniPath("bad.ini"),
             "garbage\n[unterminated\n=novalue\n[Modem\n[Modem]\n  Baud  =  \"1200\"  \n"
             "noequals\nPort='COM1'\nInit=\"half\n");
    const QString f = S("bad.ini");
    EXPECT_EQ(GetPrivateProfileString(S("Modem"), S("Baud"), S(""), 11, f), S("1200"));
    EXPECT_EQ(GetPrivateProfileString(S("Modem"), S("Port"), S(""), 11, f), S("COM1"));
    EXPECT_EQ(GetPrivateProfileString(S("Modem"), S("Init"), S(""), 11, f), S("\"half"));
    EXPECT_EQ(GetPrivateProfileString(S("Modem"), S("noequals"), S("d"), 11, f), S("d"));
}

TEST(Profile, IntegersAreReadFromTheLeadingDigits) {
    writeRaw(
        iniPath("int.ini"),
        "[N]\nplain=42\nblanks=   7  \nword=abc\nsign=-3\ntail=12abc\nempty=\nbig=99999999999\n");
    // A key that exists but has no leading digits gives 0 and not the default, as `word` and
    // `empty` show; 77 comes back for the missing key alone. Digits stop at the first other
    // character, so 12abc gives 12, and 99999999999 is held at the largest 32-bit int.
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"plain", 42}, {"blanks", 7}, {"word", 0},         {"sign", -3},
                 {"tail", 12},  {"empty", 0},  {"big", 2147483647}, {"missing", 77}};
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileInt(S("N"), S(c.key), 77, S("int.ini")), c.expected) << c.key;
}

TEST(Profile, DeletingAKeyRemovesOnlyItsLine) {
    // x stands in both sections and is deleted under another spelling, so the test shows that case
    // is ignored and that the x of [B] survives.
    writeRaw(iniPath("del.ini"), "[A]\nx=1\ny=2\n[B]\nx=3\n");
    ASSERT_TRUE(DeletePrivateProfileKey(S("a"), S("X"), S("del.ini")));
    EXPECT_EQ(readRaw(iniPath("del.ini")), "[A]\ny=2\n[B]\nx=3\n");
}

TEST(Profile, ALineBreakInAValueCannotCreateOtherKeys) {
    // Written as it is, this value would end its own line and start a [Modem] section with a Port
    // key. The test does not fix how the value is stored, just that no such key can be read back.
    ASSERT_TRUE(WritePrivateProfileString(S("Manual Dial"), S("Manual0"),
                                          S("555\n[Modem]\nPort=COM9"), S("nl.ini")));
    EXPECT_EQ(GetPrivateProfileString(S("Modem"), S("Port"), S("none"), 11, S("nl.ini")),
              S("none"));
}

TEST(Profile, TwoProcessesWritingAtOnceLoseNoKey) {
    // The full path is used so that both child processes and the reads below mean the same file,
    // without relying on how a bare name is resolved.
    const std::string file = (testenv::settingsDir() / "race.ini").string();
    const std::string writer = testenv::buildPath("profile_writer").string();
    const int count = 150;
    pid_t pids[2];
    // The prefixes keep the two key sets apart: a0 to a149 and b0 to b149. All 300 must be there
    // at the end, so a writer that saved a stale copy of the file over the other's work leaves a
    // gap.
    const char* prefixes[2] = {"a", "b"};
    for (int p = 0; p < 2; ++p) {
        // Both children are started before either is waited for. Waiting inside this loop would
        // run them one after the other and there would be no race.
        pids[p] = fork();
        ASSERT_GE(pids[p], 0);
        if (pids[p] == 0) {
            std::string n = std::to_string(count);
            // The writer's path is given twice, as the program to run and as its argv[0]. The
            // closing null is cast because execl takes variable arguments and needs a real pointer
            // there.
            execl(writer.c_str(), writer.c_str(), file.c_str(), "Race", prefixes[p], n.c_str(),
                  static_cast<char*>(nullptr));
            // Reached when execl fails. _exit leaves without running the exit handlers or flushing
            // the buffers copied from the parent, and 127 then fails the exit status check below.
            _exit(127);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        // The writer returns 1 at its first refused write, so status 0 means each write was
        // reported as done. A key missing after that was lost, not refused.
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    const QString f = QString::fromStdString(file);
    int missing = 0;
    for (const char* prefix : prefixes)
        for (int i = 0; i < count; ++i) {
            QString key = S(prefix) + QString::number(i);
            // Each value is its key's own name, so a wrong value counts as missing too. The
            // capacity of 20 is well above the four characters of the longest key.
            if (GetPrivateProfileString(S("Race"), key, S(""), 20, f) != key)
                ++missing;
        }
    EXPECT_EQ(missing, 0);
}

TEST(Profile, AFileInTheWindowsCodePageIsReadAndWrittenInIt) {
    // "Straße" and "Café" as the original wrote them (one byte per letter).
    writeRaw(iniPath("ansi.ini"),
             "[Fields]\nField 6=Stra\xdf"
             "e\nField 7=Caf\xe9\n");
    // The bytes are not valid UTF-8, since 0xDF would need a continuation byte and `e` is none.
    // The literal above is split there because a hex escape would take the `e` as another digit.
    EXPECT_EQ(GetPrivateProfileString(S("Fields"), S("Field 6"), S(""), 30, S("ansi.ini")),
              S("Straße"));
    ASSERT_TRUE(WritePrivateProfileString(S("Fields"), S("Field 7"), S("Büro"), S("ansi.ini")));
    // The new value must be written as one byte for the u-umlaut, 0xFC, like the rest of the file.
    // A UTF-8 pair here would leave two encodings in one file.
    EXPECT_EQ(readRaw(iniPath("ansi.ini")),
              "[Fields]\nField 6=Stra\xdf"
              "e\nField 7=B\xfcro\n");
    // The code page's own characters at 0x80-0x9F (euro sign, S-caron) both ways.
    writeRaw(iniPath("ansi.ini"), "[Fields]\nField 6=\x80 \x8Akoda\n");
    // In Latin-1 the bytes 0x80 and 0x8A are control characters, so a plain Latin-1 decoder would
    // pass the checks above and fail here.
    EXPECT_EQ(GetPrivateProfileString(S("Fields"), S("Field 6"), S(""), 30, S("ansi.ini")),
              S("\u20AC \u0160koda"));
    ASSERT_TRUE(WritePrivateProfileString(S("Fields"), S("Field 7"), S("\u0160t\u00FCck \u20AC"),
                                          S("ansi.ini")));
    EXPECT_EQ(readRaw(iniPath("ansi.ini")),
              "[Fields]\nField 6=\x80 \x8Akoda\nField 7=\x8At\xFC"
              "ck \x80\n");
    // Our own files are UTF-8.
    ASSERT_TRUE(WritePrivateProfileString(S("Fields"), S("Field 7"), S("Büro"), S("utf8.ini")));
    // This file does not exist before the write, so no older encoding has to be kept and the
    // u-umlaut takes the two bytes C3 BC.
    EXPECT_TRUE(readRaw(iniPath("utf8.ini")).contains("B\xc3\xbcro"));
    EXPECT_EQ(GetPrivateProfileString(S("Fields"), S("Field 7"), S(""), 30, S("utf8.ini")),
              S("Büro"));
}

// A settings file that is a symbolic link (another user can plant one in a shared directory) is
// not followed: it reads as missing, and a write puts a file of our own in the link's place.
// The file the link named is neither read into ours nor changed, and no lock file is made
// beside it. A lock file name that is a link refuses the write and makes nothing.
TEST(Profile, ALinkedSettingsFileIsReplacedAndTheFileItNamesLeftAlone) {
    // The target gets a directory of its own, so that listing it later shows any lock or temporary
    // file made beside the target.
    const auto elsewhere = testenv::settingsDir() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    const QString target = QString::fromStdString((elsewhere / "TARGET").string());
    // The target holds a real x=1 under [A]. Following the link would return 1, while both reads
    // below must give their defaults.
    const QByteArray foreign = readRaw(QStringLiteral("/etc/passwd")) + "[A]\nx=1\n";
    writeRaw(target, foreign);
    const QString link = iniPath("linked.ini");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(GetPrivateProfileString(S("A"), S("x"), S("none"), 10, S("linked.ini")), S("none"));
    EXPECT_EQ(GetPrivateProfileInt(S("A"), S("x"), 7, S("linked.ini")), 7);

    ASSERT_TRUE(WritePrivateProfileString(S("TVxy"), S("x1"), S("40"), S("linked.ini")));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    // The file has the new key and nothing else, which shows that the target's lines were not
    // merged in before the link was replaced.
    EXPECT_EQ(readRaw(link), "[TVxy]\nx1=40\n");
    EXPECT_EQ(readRaw(target), foreign);
    EXPECT_EQ(QDir(QString::fromStdString(elsewhere.string()))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
              QStringList{S("TARGET")});

    // The lock file's name a link to a file that does not exist yet.
    const QString lockTarget = QString::fromStdString((elsewhere / "made").string());
    // The link names a file that does not exist, so opening the lock with a plain create would
    // make `made` in the other directory. The checks below want neither that file nor the settings
    // file.
    ASSERT_TRUE(QFile::link(lockTarget, iniPath("locked.ini.lock")));
    EXPECT_FALSE(WritePrivateProfileString(S("A"), S("y"), S("2"), S("locked.ini")));
    EXPECT_FALSE(QFileInfo::exists(lockTarget));
    EXPECT_FALSE(QFileInfo::exists(iniPath("locked.ini")));
}

// A settings file that is a FIFO or a device (or a link to one) reads as a missing file at
// once, and a FIFO is never written (the link to a device is not tried for writing: a wrong
// write would replace /dev/zero). The alarm fails the test if a read waits.
TEST(Profile, ASettingsFileThatIsNoRegularFileIsNeitherWaitedForNorWritten) {
    // The two kinds hang in different ways: opening a FIFO for reading can wait for a writer, and
    // /dev/zero has no end to read to.
    struct Case {
        const char* what;
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"a FIFO", "fifo.ini",
         [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero", "zero.ini",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = testenv::settingsDir() / c.name;
        c.make(p);
        // SIGALRM ends the whole test process by default, so a hang costs 20 seconds at most.
        // alarm(0) after the reads cancels it before it can strike a later step.
        alarm(20);
        EXPECT_EQ(GetPrivateProfileString(S("Modem"), S("Port"), S("COM2"), 11, S(c.name)),
                  S("COM2"));
        EXPECT_EQ(GetPrivateProfileInt(S("Display"), S("Bottons"), 18, S(c.name)), 18);
        alarm(0);
    }
    // Opening a FIFO for writing can wait for a reader, so the write needs the alarm as well. It
    // uses the fifo.ini left by the loop above.
    alarm(20);
    EXPECT_FALSE(WritePrivateProfileString(S("Modem"), S("Port"), S("COM1"), S("fifo.ini")));
    alarm(0);
    // Unlike a linked settings file, a FIFO is not replaced by a regular file: the write is
    // refused and the FIFO stays.
    EXPECT_TRUE(std::filesystem::is_fifo(testenv::settingsDir() / "fifo.ini"));
}

// Result rows, the clipboard text, the notes header and the record information texts for
// fixture contacts.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <QDir>
#include <QFile>

#include "core/settings.h"
#include "platform/instance_registry.h"
#include "records/contact_texts.h"
#include "records/record_info.h"
#include "tests/support/test_env.h"

namespace {

// Builds one contact in memory and checks the texts made from it: the tabbed result row, the
// clipboard block, the heading over a note, and the paired caption and value columns. Fixture()
// hands out a fresh record, so a test can blank or change members without touching the next one.
// The later tests turn to the machine itself: they classify mounts, find the mount above a real
// file, and compare the system facts with what uname reports. Exact wording is pinned with
// hand-filled values, because live readings vary.
tv::ContactRecord Fixture() {
    tv::ContactRecord r;
    tv::SetMember(r.TITLE, "Dr.");
    tv::SetMember(r.LNAME, "M\xFCller");  // Windows-1252 ü
    tv::SetMember(r.FNAME, "Anna");
    tv::SetMember(r.COMPANY, "Acme <b>Inc</b>");
    tv::SetMember(r.DEPART, "Sales");
    tv::SetMember(r.LOCAL, "HQ");
    tv::SetMember(r.ADDRESS, "1 Main St");
    // Left empty on purpose: ValuesText keeps a blank line for it, while ClipboardText drops the
    // line.
    tv::SetMember(r.ADDRES2, "");
    tv::SetMember(r.CITY, "Springfield");
    tv::SetMember(r.STATE, "IL");
    tv::SetMember(r.ZIP, "62701");
    tv::SetMember(r.PHONE, "555-0100");
    tv::SetMember(r.EXT, "7");
    tv::SetMember(r.HOMEPH, "555-0199");
    tv::SetMember(r.FAX, "555-0101");
    // ValuesText shows this flag as Yes for 'T' and as No for 'F'.
    r.ISMEMO = 'T';
    return r;
}

// The parts are joined by tabs, the Windows-1252 bytes become Unicode, and the markup in the
// company name passes through unescaped.
TEST(ResultRow, NamePartCompanyAndPhone) {
    tv::ContactRecord r = Fixture();
    EXPECT_EQ(records::ResultRow(r), QString::fromUtf8("Müller, Anna\tAcme <b>Inc</b>\t555-0100"));
    tv::SetMember(r.FNAME, "");
    EXPECT_EQ(records::ResultRow(r), QString::fromUtf8("Müller\tAcme <b>Inc</b>\t555-0100"));
    // With both names empty the name part goes together with its tab, so the row starts with the
    // company.
    tv::SetMember(r.LNAME, "");
    EXPECT_EQ(records::ResultRow(r), QStringLiteral("Acme <b>Inc</b>\t555-0100"));
    tv::SetMember(r.FNAME, "Bo");  // a first name alone is no name part of its own
    EXPECT_EQ(records::ResultRow(r), QStringLiteral(", Bo\tAcme <b>Inc</b>\t555-0100"));
}

// City and state share one line, joined by a comma without a space, and the phone numbers carry
// their own labels.
TEST(ClipboardText, FieldsOfTwoCharactersOrMoreWithLineFeeds) {
    tv::ContactRecord r = Fixture();
    EXPECT_EQ(records::ClipboardText(r),
              QString::fromUtf8("Anna Müller\nDr.\nAcme <b>Inc</b>\nSales\nHQ\n1 Main St\n"
                                "Springfield,IL\n62701\nPhone Buss: 555-0100\n"
                                "Phone Res: 555-0199\nFax: 555-0101\n"));
    // "J" is one character, below the limit of two, so it is left out along with the space that
    // would follow it: the line is "Smith", not " Smith".
    tv::SetMember(r.FNAME, "J");
    tv::SetMember(r.LNAME, "Smith");
    EXPECT_TRUE(records::ClipboardText(r).startsWith(QStringLiteral("Smith\nDr.\n")));
    EXPECT_FALSE(records::ClipboardText(r).contains(u'\r'));
    // An empty record gives an empty string, not a run of blank lines or bare labels.
    EXPECT_EQ(records::ClipboardText(tv::ContactRecord{}), QString());
}

TEST(NoteOwner, NameCompanyPhoneOnThreeLines) {
    tv::ContactRecord r = Fixture();
    EXPECT_EQ(records::NoteOwnerText(r),
              QString::fromUtf8("Anna Müller\nAcme <b>Inc</b>\n555-0100"));
    // Unlike the clipboard text, this heading keeps the space between the names when the first
    // name is empty, hence " Müller".
    tv::SetMember(r.FNAME, "");
    EXPECT_TRUE(records::NoteOwnerText(r).startsWith(QString::fromUtf8(" Müller\n")));
}

// The two texts are read side by side, so line n of one must belong to line n of the other. Both
// have 15 lines here, and an empty value must still take up its line.
TEST(RecordInfoTexts, CaptionsAndValuesLineByLine) {
    tv::AppSettings s;
    tv::DeriveCaptions(s);
    // Index 20 captions the combined name line. It is set after DeriveCaptions, which fills in the
    // defaults.
    s.FieldCaptions[20] = QStringLiteral("Full Name");
    EXPECT_EQ(records::CaptionsText(s),
              "Title\nFull Name\nCompany\nAddress\nAddress 2\nCity\nState\nZip\nBusiness Ph.\n"
              "Ext.\nResidence\nFax\nDepartment\nLocation\nMemo Attached:\n");
    tv::ContactRecord r = Fixture();
    EXPECT_EQ(records::ValuesText(r),
              QString::fromUtf8("Dr.\nAnna Müller\nAcme <b>Inc</b>\n1 Main St\n\nSpringfield\nIL\n"
                                "62701\n555-0100\n7\n555-0199\n555-0101\nSales\nHQ\nYes\n"));
    // A missing last name leaves no trailing space: the line is "Anna", not "Anna ".
    tv::SetMember(r.LNAME, "");
    r.ISMEMO = 'F';
    const QString v = records::ValuesText(r);
    EXPECT_TRUE(v.startsWith(QStringLiteral("Dr.\nAnna\n")));
    EXPECT_TRUE(v.endsWith(QStringLiteral("\nNo\n")));
}

TEST(RecordInfoTexts, LocationWithEachDriveKindAndMode) {
    using records::DriveKind;
    const QString head = QStringLiteral("Record No: 7\nTotal Records: 12\nData file: /srv/T.DBF");
    EXPECT_EQ(records::LocationText(7, 12, QStringLiteral("/srv/T.DBF"),
                                    {DriveKind::Remote, QStringLiteral("/srv")}, false),
              head + "\nDrive /srv is remote\"NetWork\"\tMode: Read/Write");
    EXPECT_EQ(records::LocationText(7, 12, QStringLiteral("/srv/T.DBF"),
                                    {DriveKind::Removable, QStringLiteral("/media/u")}, true),
              head + "\nDrive /media/u is \"Removable\"\tMode: Read Only");
    EXPECT_EQ(records::LocationText(7, 12, QStringLiteral("/srv/T.DBF"),
                                    {DriveKind::Local, QStringLiteral("/")}, false),
              head + "\nDrive / is \"Local\"\tMode: Read/Write");
    // A default DriveInfo leaves out the whole drive line, and the mode then follows the data file
    // after a tab.
    EXPECT_EQ(records::LocationText(7, 12, QStringLiteral("/srv/T.DBF"), {}, false),
              head + "\tMode: Read/Write");
}

TEST(RecordInfoTexts, KindOfMountByFileSystemType) {
    using records::DriveKind;
    struct Case {
        const char* type;
        bool removable;
        DriveKind kind;
    };
    // FUSE mounts are judged by their full type, not by the "fuse." prefix: sshfs and rclone count
    // as remote, portal as local. The last row fixes the precedence: nfs marked removable is still
    // Remote.
    const Case cases[] = {
        {"nfs", false, DriveKind::Remote},         {"nfs4", false, DriveKind::Remote},
        {"cifs", false, DriveKind::Remote},        {"smb3", false, DriveKind::Remote},
        {"9p", false, DriveKind::Remote},          {"ceph", false, DriveKind::Remote},
        {"afs", false, DriveKind::Remote},         {"fuse.sshfs", false, DriveKind::Remote},
        {"fuse.rclone", false, DriveKind::Remote}, {"fuse.portal", false, DriveKind::Local},
        {"ext4", false, DriveKind::Local},         {"vfat", true, DriveKind::Removable},
        {"tmpfs", false, DriveKind::Local},        {"nfs", true, DriveKind::Remote},
    };
    for (const Case& c : cases)
        EXPECT_EQ(records::KindOfMount(QString::fromLatin1(c.type), c.removable), c.kind) << c.type;
}

TEST(RecordInfoTexts, DriveOfAFileIsTheMountAboveIt) {
    const QString file = QString::fromStdString((testenv::testDir() / "T.DBF").string());
    QFile f(file);
    // The file has to exist, because canonicalFilePath() returns an empty string for a missing one
    // and the prefix check below would fail.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const records::DriveInfo d = records::DriveOf(file);
    EXPECT_NE(d.kind, records::DriveKind::Unknown);
    // The canonical path is compared because a symbolic link in the test directory's path could
    // otherwise hide the mount point.
    EXPECT_TRUE(QFileInfo(file).canonicalFilePath().startsWith(d.mountPoint))
        << d.mountPoint.toStdString();
    // /proc is a mount of its own below /, so this shows that the nearest mount above the file is
    // chosen, not the root.
    EXPECT_EQ(records::DriveOf(QStringLiteral("/proc/self/status")).mountPoint, "/proc");
}

TEST(RecordInfoTexts, SystemFactsFromLinux) {
    const records::SystemFacts f =
        records::ReadSystemFacts(QString::fromStdString(testenv::settingsDir().string()));
    struct utsname u {};
    ASSERT_EQ(::uname(&u), 0);
    EXPECT_EQ(f.cpu, QString::fromLatin1(u.machine));
    // A release such as "6.1.0-18-amd64" splits at the dots into "6", "1" and the rest, giving
    // major 6 and minor 1.
    const QStringList v = QString::fromLatin1(u.release).split(u'.');
    EXPECT_EQ(f.kernelMajor, v.value(0).toInt());
    EXPECT_EQ(f.kernelMinor, v.value(1).toInt());
    EXPECT_GE(f.processCount, 1);
    EXPECT_LE(f.freeMemoryPercent, 100u);
    EXPECT_GT(f.availableKb, 0u);
    EXPECT_EQ(f.telvoraCount, 0);  // nothing registered for this settings directory
    {
        // The registration counts while this object lives, so the same settings directory that
        // gave 0 above now gives 1.
        platform::InstanceRegistration me(QString::fromStdString(testenv::settingsDir().string()));
        EXPECT_EQ(records::ReadSystemFacts(QString::fromStdString(testenv::settingsDir().string()))
                      .telvoraCount,
                  1);
    }
    // Fixed numbers allow exact comparison: 7 percent prints with two spaces before it, and kernel
    // 6 and 1 become "6.1" on the version line.
    records::SystemFacts fixed;
    fixed.freeMemoryPercent = 7;
    fixed.processCount = 42;
    fixed.cpu = QStringLiteral("x86_64");
    fixed.availableKb = 1024;
    fixed.telvoraCount = 2;
    fixed.kernelMajor = 6;
    fixed.kernelMinor = 1;
    EXPECT_EQ(records::SystemText(fixed),
              "System Resource:  7%\nTask Count: 42\nCPU Type: x86_64\nMode: Enhanced");
    EXPECT_EQ(
        records::MemoryText(fixed),
        "Available Memory: 1024 KB\nTelvora Count: 2\nCoprocessor: Present\nWindows Ver.: 6.1");
}

}  // namespace

// Switching the contact file: New, Open, the recent files, the import/export file choice,
// and start-up in a directory without a contact file.
#include <unistd.h>

#include <QDir>
#include <fstream>
#include <functional>
#include <optional>

#include "core/contact_schema.h"

#include "core/data_file_lifecycle.h"
#include "core/file_commands.h"
#include "core/read_only_ui.h"
#include "core/recent_files.h"
#include "core/record_store.h"
#include "platform/profile.h"
#include "tests/core/contact_fixture.h"
#include "tests/core/peer_process.h"
#include "tests/support/frozen_files.h"
#include "tests/support/test_env.h"

using namespace testenv;
namespace fs = std::filesystem;

namespace {

// An answer for the next file dialog: tests queue these in ui.files, the dialogs use them up in
// order, and an empty entry counts as a cancelled dialog.
ui::FileChoice choose(const fs::path& p) {
    return {QString::fromStdString(p.string()), 0};
}

// Reads an entry of the recent list back from TVPX.INI, so a test can tell what was stored there
// from what app.settings holds in memory. The keys count from zero: File0 is the newest file.
QString recentKey(int i) {
    return profile::GetPrivateProfileString(QStringLiteral("File"), QStringLiteral("File%1").arg(i),
                                            QString(), 260, QStringLiteral("TVPX.INI"));
}

}  // namespace

// Every test here starts with FIRST.DBF open and holding one record. A refused or cancelled switch
// is therefore recognised by openPath() still naming that file, and the one record tells it from a
// freshly created, empty file.
class FileCommands : public ContactTest {
  protected:
    fs::path first = file("FIRST.DBF");
    void SetUp() override {
        MakeContactFile(first, {{{"LNAME", "Archer"}}});
        // A fatal failure in SetUp keeps the test body from running, so no test works on a file
        // that did not open.
        ASSERT_TRUE(open(first));
    }
    std::string openPath() const { return app.contactFile.openPath(); }
};

TEST_F(FileCommands, NewCreatesAnEmptyContactFile) {
    ui.files = {choose(file("fresh"))};  // no extension typed
    EXPECT_EQ(tv::NewFileCommand(), true);
    EXPECT_EQ(openPath(), file("fresh.DBF").string());
    // All 19 contact fields are there. The tests that need an unusable file build a table from
    // ContactFields() + 1, which skips the first field and leaves 18.
    EXPECT_EQ(db::D4NUM_FIELDS(app.contactFile.data()), 19);
    EXPECT_EQ(app.contactFile.total(), 0u);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].caption, QStringLiteral("Telvora - Create New Data File"));
    EXPECT_EQ(ui.fileRequests[0].startPath, QDir::currentPath());
    EXPECT_EQ(ui.fileRequests[0].filters, (QStringList{QStringLiteral("Telvora Files(*.DBF *.dbf)"),
                                                       QStringLiteral("All Files(*.*)")}));
    EXPECT_TRUE(ui.boxes.empty());
}

// The chosen file exists and holds one record, so a count of 0 at the same path shows that it was
// created anew and not merely opened.
TEST_F(FileCommands, NewReplacesAFileNobodyUses) {
    const fs::path old = file("OLD.DBF");
    MakeContactFile(old, {{{"LNAME", "Gone"}}});
    ui.files = {choose(old)};
    EXPECT_EQ(tv::NewFileCommand(), true);
    EXPECT_EQ(openPath(), old.string());
    EXPECT_EQ(tv::CountContacts(), 0u);
}

TEST_F(FileCommands, NewOverAFileAnotherProcessHoldsKeepsTheOldFile) {
    const fs::path held = file("HELD.DBF");
    MakeContactFile(held, {{{"LNAME", "Kept"}}});
    PeerProcess peer({"hold", held.string(), "shared"});
    // Waits until the peer really has the file open. Without this line New could get to the file
    // first and replace it.
    ASSERT_EQ(peer.readLine(), "open");
    ui.files = {choose(held)};
    EXPECT_EQ(tv::NewFileCommand(), false);
    ASSERT_EQ(boxTexts(), std::vector<QString>{S(54)});
    EXPECT_EQ(ui.boxes[0].flags, unsigned(ui::MB_ICONEXCLAMATION));
    EXPECT_EQ(openPath(), first.string());
    // The one record shows that the first file is open again and readable, not just named as the
    // open path.
    EXPECT_EQ(tv::CountContacts(), 1u);
    // The peer has to let go before the file is opened again for the check below.
    peer.finish();
    EXPECT_EQ(RecordsInOrder(held, "NAME_T"), std::vector<long>{1});  // untouched
}

TEST_F(FileCommands, NewCancelledChangesNothing) {
    // No choice is queued in ui.files, which the command sees as a cancelled dialog.
    EXPECT_EQ(tv::NewFileCommand(), false);
    EXPECT_EQ(openPath(), first.string());
}

// No file is made at any of these paths, so the refusal comes from the file name alone. The third
// name shows that the directory in front of it makes no difference.
TEST_F(FileCommands, OpenRefusesTheLogFileInAnyLetterCase) {
    for (const char* name : {"TVLOG.DBF", "tvlog.dbf", "sub/TvLog.Dbf"}) {
        SCOPED_TRACE(name);
        ui.boxes.clear();
        ui.files = {choose(file(name))};
        EXPECT_EQ(tv::OpenFileCommand(), false);
        // The message shows the whole path in lower case, directories included, not only the file
        // name.
        const QString lowered = QString::fromStdString(file(name).string()).toLower();
        ASSERT_EQ(boxTexts(),
                  std::vector<QString>{QStringLiteral("This file ") + lowered +
                                       QStringLiteral(" is the Telvora log file,\nand "
                                                      "NOT useable as a Telvora data file.")});
        EXPECT_EQ(ui.boxes[0].caption, S(44));
        EXPECT_EQ(openPath(), first.string());
    }
}

// The log file check works without regard to letter case, but that must not leak into the path
// that is opened: on a case-sensitive file system a lowered path would name another file.
TEST_F(FileCommands, OpenKeepsTheLetterCaseOfTheChosenPath) {
    const fs::path other = file("Other.DBF");
    MakeContactFile(other, {{{"LNAME", "A"}}, {{"LNAME", "B"}}});
    ui.files = {choose(other)};
    EXPECT_EQ(tv::OpenFileCommand(), true);
    EXPECT_EQ(openPath(), other.string());
    EXPECT_EQ(app.contactFile.total(), 2u);
    EXPECT_EQ(ui.fileRequests[0].caption, QStringLiteral("Telvora - Open File"));
    EXPECT_EQ(recentKey(0), qpath(other));
    EXPECT_EQ(app.settings.File[0], qpath(other));
    // The separator in front of the recent entries is added together with the first entry. Entry i
    // of the list has the menu id 104 + i, so the newest file is found at 104.
    EXPECT_EQ(hooks.separators, 1);
    EXPECT_EQ(hooks.recentItems[104], tv::RecentFileLabel(0, qpath(other)));
}

TEST_F(FileCommands, AFileThatFailsTheCheckBringsBackThePreviousOne) {
    const fs::path junk = file("JUNK.DBF");
    MakeTable(junk, tv::ContactFields() + 1, nullptr);  // 18 fields
    ui.files = {choose(junk)};
    // The command answers true although the chosen file was refused: the answer says that another
    // file may be open now, not that the chosen one is. The open path below tells which one it is.
    EXPECT_EQ(tv::OpenFileCommand(), true);
    EXPECT_EQ(boxTexts(), std::vector<QString>{S(51)});
    EXPECT_EQ(openPath(), first.string());
    // A file that fails the check never enters the recent list. Going back to the previous file
    // does not add that one either.
    EXPECT_TRUE(app.settings.File[0].isEmpty());
}

// The list has four places, so five files are the fewest that push one out. After F1 to F5 it
// reads F5, F4, F3, F2.
TEST_F(FileCommands, AFifthFileShiftsTheRecentList) {
    std::vector<QString> opened;
    for (int i = 1; i <= 5; ++i) {
        const fs::path f = file("F" + std::to_string(i) + ".DBF");
        MakeContactFile(f);
        ui.files = {choose(f)};
        ASSERT_EQ(tv::OpenFileCommand(), true);
        opened.push_back(qpath(f));
    }
    // Newest first; F5 pushed F1, the first file opened, out.
    const QString expected[] = {opened[4], opened[3], opened[2], opened[1]};
    // The list is kept in three places that must agree after each change: the settings in memory,
    // TVPX.INI and the menu.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(app.settings.File[i], expected[i]) << i;
        EXPECT_EQ(recentKey(i), expected[i]) << i;
        EXPECT_EQ(hooks.recentItems[104 + i], tv::RecentFileLabel(i, expected[i])) << i;
    }
    // Five files were added, but the separator only once.
    EXPECT_EQ(hooks.separators, 1);
    // Opening one that is listed changes nothing.
    ui.files = {choose(file("F3.DBF"))};
    // F3 is at index 2 by now. A listed file is not moved to the front, so F5 keeps index 0.
    ASSERT_EQ(tv::OpenFileCommand(), true);
    EXPECT_EQ(app.settings.File[0], opened[4]);
}

TEST_F(FileCommands, RecentEntriesOpenAndTheOpenOneIsReported) {
    const fs::path second = file("SECOND.DBF");
    MakeContactFile(second, {{{"LNAME", "B"}}, {{"LNAME", "C"}}});
    // The entries are put straight into the settings, so the command is tested without the Open
    // command having filled the list.
    app.settings.File[0] = qpath(second);
    app.settings.File[1] = qpath(first);
    // Opening the first file in SetUp has already recorded calls; only those of the command are
    // compared below.
    hooks.calls.clear();
    EXPECT_EQ(tv::OpenRecentCommand(0), true);
    EXPECT_EQ(openPath(), second.string());
    // The order matters: the old rows are cleared before the new file's first and last records are
    // read, the list is filled next, and a row is selected only once there are rows.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{
                               "statusChanged", "statusChanged", "clearAndRepaintList",
                               "readFirstLast", "fillFromTop", "statusChanged", "selectRow 0"}));
    EXPECT_EQ(app.statusText, QStringLiteral("Total number of records. 2"));
    // Entry 0 is now the open file. Choosing it again is answered with a message and false, and
    // the file stays open.
    EXPECT_EQ(tv::OpenRecentCommand(0), false);
    ASSERT_EQ(boxTexts(), std::vector<QString>{S(43) + QStringLiteral(" ") + qpath(second)});
    EXPECT_EQ(ui.boxes[0].caption, S(44));
    EXPECT_EQ(openPath(), second.string());
}

TEST_F(FileCommands, ARecentEntryThatIsGoneBringsBackThePreviousFile) {
    app.settings.File[0] = qpath(file("GONE.DBF"));
    // The answers are used in the order the boxes appear: OK to the notice that the file did not
    // open, then No to the offer to create it.
    ui.answers = {ui::IDOK, ui::IDNO};  // do not create it
    EXPECT_EQ(tv::OpenRecentCommand(0), false);
    EXPECT_EQ(openPath(), first.string());
    EXPECT_FALSE(fs::exists(file("GONE.DBF")));
}

// A failed switch goes back to the previous file. When another user took that file alone
// while the program said why the switch failed, the user is told (string 50) and the window
// shows no file: no rows, the writing commands greyed, a total of 0, no path to go back to.
// A failed switch from there shows no file again; the next file that opens brings back
// everything.
TEST_F(FileCommands, APreviousFileAnotherUserTookMeanwhileLeavesNoFileOpen) {
    const fs::path held = file("HELD.DBF");
    const fs::path junk = file("JUNK.DBF");
    const fs::path gone = file("GONE.DBF");
    MakeContactFile(held);
    MakeTable(junk, tv::ContactFields() + 1, nullptr);  // 18 fields
    // Holds the last state each switch was given. Commands are stored under their id and buttons
    // under the negated id, so the two kinds cannot overwrite each other in the one map.
    std::map<int, bool> enabled;
    for (int id : tv::kWritingCommands)
        app.readOnlyUi.addCommand(id, [&enabled, id](bool on) { enabled[id] = on; });
    for (int id : tv::kWritingButtons)
        app.readOnlyUi.addButton(id, [&enabled, id](bool on) { enabled[-id] = on; });
    // This peer keeps HELD.DBF open through all the cases, so that New over it fails in the first
    // one.
    PeerProcess user({"hold", held.string(), "shared"});
    ASSERT_EQ(user.readLine(), "open");
    const QString goneQuestion = QStringLiteral("Unable to open Telvora data file ") + qpath(gone) +
                                 QStringLiteral(
                                     "\nWould you like for Telvora to create a new "
                                     "data file?");
    // One way for a switch to fail. The boxes are the complete expected texts in order: first the
    // reason for the failure, and last string 50, because the previous file could not be opened
    // again either.
    struct Case {
        const char* what;
        std::function<bool()> command;
        bool result;  // the command's answer: true when it says another file may be open
        std::vector<QString> boxes;
    } cases[] = {
        {"New over a file another user has open",
         [&] {
             ui.files = {choose(held)};
             return tv::NewFileCommand();
         },
         false,
         {S(54), S(50)}},
        {"Open of a file that is not a contact file",
         [&] {
             ui.files = {choose(junk)};
             return tv::OpenFileCommand();
         },
         true,
         {S(51), S(50)}},
        {"a recent entry that is gone, not created",
         [&] {
             // Set inside the command because each earlier round ends by opening the first file,
             // which puts that file at the head of the recent list.
             app.settings.File[0] = qpath(gone);
             ui.answers = {ui::IDOK, ui::IDNO, ui::IDOK};
             return tv::OpenRecentCommand(0);
         },
         false,
         {S(50), goneQuestion, S(9), S(50)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round needs the first file open at its start; the round before restores this at its
        // end.
        ASSERT_EQ(openPath(), first.string());
        ui.boxes.clear();
        hooks.calls.clear();
        std::optional<PeerProcess> taker;
        // A message box is the moment at which another user can step in: the command has closed
        // the first file and has not yet tried to reopen it. Only the first box starts the peer,
        // and waiting for its line makes sure the exclusive hold is in place before the command
        // goes on.
        ui.whileShown = [&](const testenv::ShownBox&) {
            if (!taker) {  // the first file is closed by now
                taker.emplace(std::vector<std::string>{"hold", first.string(), "exclusive"});
                EXPECT_EQ(taker->readLine(), "open");
            }
        };
        EXPECT_EQ(c.command(), c.result);
        // The callback refers to this round's taker, so it is removed before the boxes of the
        // later steps appear.
        ui.whileShown = nullptr;
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(ui.boxes.back().caption, S(45));
        EXPECT_EQ(app.contactFile.data(), nullptr);
        // The empty path is what marks that there is nothing to go back to. The failed Open
        // further down therefore shows string 51 alone, without string 50 after it.
        EXPECT_TRUE(app.contactFile.path.isEmpty());
        EXPECT_EQ(app.statusText, tv::RestingStatusText(0));
        EXPECT_NE(std::find(hooks.calls.begin(), hooks.calls.end(), "clearAndRepaintList"),
                  hooks.calls.end());
        for (auto [id, on] : enabled)
            EXPECT_FALSE(on) << id;

        // Nothing to go back to: a refused file leaves no file open, and says only why.
        ui.boxes.clear();
        ui.files = {choose(junk)};
        EXPECT_EQ(tv::OpenFileCommand(), true);
        EXPECT_EQ(boxTexts(), std::vector<QString>{S(51)});
        EXPECT_EQ(app.contactFile.data(), nullptr);
        for (auto [id, on] : enabled)
            EXPECT_FALSE(on) << id;

        // The exclusive hold has to end before the first file can be opened again, which also
        // restores the state the next round starts from.
        taker->finish();
        ui.files = {choose(first)};
        EXPECT_EQ(tv::OpenFileCommand(), true);
        EXPECT_EQ(app.contactFile.total(), 1u);
        for (auto [id, on] : enabled)
            EXPECT_TRUE(on) << id;
    }
}

// A change still in the record buffer is written when the file closes. When the file
// refuses that last write, switching to another file says that the change was lost (the
// file is closed either way and the other one opens).
TEST_F(FileCommands, AChangeTheFileRefusesAtCloseIsReportedOnSwitching) {
    const fs::path other = file("OTHER.DBF");
    MakeContactFile(other, {{{"LNAME", "Other"}}});
    db::Data4* d = app.contactFile.data();
    ASSERT_EQ(db::D4GO(d, 1), 0);
    // The assignment changes only the record buffer, so the write is first tried when switching
    // closes the file.
    db::F4ASSIGN(db::D4FIELD(d, "LNAME"), "Changed");  // left unflushed in the buffer
    // The file is frozen while its handle is already open, so it is the write that fails and not
    // the opening.
    testenv::FrozenFiles frozen({first});
    if (!frozen.frozen())
        GTEST_SKIP() << "chattr +i is not available here";
    ui.files = {choose(other)};
    EXPECT_EQ(tv::OpenFileCommand(), true);
    frozen.thaw();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(
        QStringLiteral("The last change to %1 was not saved when the file closed.\n")
            .arg(qpath(first))))
        << ui.boxes[0].text.toStdString();
    EXPECT_EQ(ui.boxes[0].caption, S(45));
    EXPECT_EQ(openPath(), other.string());

    // The refused change is gone, not written by some later close.
    EXPECT_EQ(tv::CloseContactFile(), 0);
    db::Code4 c4;
    db::D4INIT(c4);
    db::Data4* check = db::D4OPEN(c4, first.string());
    ASSERT_NE(check, nullptr);
    ASSERT_EQ(db::D4GO(check, 1), 0);
    // Only the six letters of the name are compared, since the text of a field runs on to the
    // field's full width.
    EXPECT_EQ(std::string(db::F4STR(db::D4FIELD(check, "LNAME"))).substr(0, 6), "Archer");
    EXPECT_EQ(db::D4CLOSE_ALL(c4), 0);
    db::D4INIT_UNDO(c4);
}

TEST(RecentFileLabel, ShortensLongPaths) {
    // The label starts with the entry's number counted from one, with & in front to make the digit
    // the menu's access key: index 0 gives "&1 ".
    EXPECT_EQ(tv::RecentFileLabel(0, QStringLiteral("/d/TELVORA.DBF")),
              QStringLiteral("&1 /d/TELVORA.DBF"));
    const QString p25 = QStringLiteral("/abcdefghijklmnopqrstu.DB");  // 25 characters
    ASSERT_EQ(p25.size(), 25);
    EXPECT_EQ(tv::RecentFileLabel(3, p25), QStringLiteral("&4 ") + p25);
    // This path has 27 characters and is shortened: its first three, "/ho", then "...", then its
    // last 22, "/user/data/telvora.dbf". The path of 25 characters above is shown whole.
    const QString p26 = QStringLiteral("/home/user/data/telvora.dbf");
    EXPECT_EQ(tv::RecentFileLabel(1, p26), QStringLiteral("&2 /ho.../user/data/telvora.dbf"));
}

TEST_F(FileCommands, ChoosingImportAndExportFiles) {
    // The three dialogs get a name without an extension, a cancel, and a name that has its
    // extension. The first comes back as in.TXT, the second gives no value, and the third is left
    // as typed.
    ui.files = {choose(file("in")), {}, choose(file("out.txt"))};
    // The import dialog asks for an existing file, so the completed name in.TXT has to be there.
    std::ofstream(file("in.TXT")) << "x";
    auto in = tv::ChooseImportFile(tv::OFN_PATHMUSTEXIST | tv::OFN_FILEMUSTEXIST,
                                   QStringLiteral("Delimited ASCII File Import"));
    ASSERT_TRUE(in.has_value());
    EXPECT_EQ(*in, qpath(file("in.TXT")));
    // The chosen path is also remembered in the application object, not only returned.
    EXPECT_EQ(app.exchangePath, *in);
    EXPECT_FALSE(tv::ChooseExportFile(QStringLiteral("Delimited ASCII Export Data")).has_value());
    auto out = tv::ChooseExportFile(QStringLiteral("Fixed lenght ASCII Export Data"));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, qpath(file("out.txt")));
    // The cancelled dialog is counted as well, so the last export request is at index 2.
    ASSERT_EQ(ui.fileRequests.size(), 3u);
    EXPECT_EQ(ui.fileRequests[0].caption, QStringLiteral("Delimited ASCII File Import"));
    EXPECT_EQ(ui.fileRequests[0].filters, (QStringList{QStringLiteral("Import File(*.TXT *.txt)"),
                                                       QStringLiteral("All Files(*.*)")}));
    EXPECT_EQ(ui.fileRequests[2].filters, (QStringList{QStringLiteral("Export File(*.TXT *.txt)"),
                                                       QStringLiteral("All Files(*.*)")}));
}

TEST_F(FileCommands, TheReadOnlySwitchesReachEveryRegisteredWidget) {
    std::map<int, bool> enabled;
    for (int id : tv::kWritingCommands)
        app.readOnlyUi.addCommand(id, [&enabled, id](bool on) { enabled[id] = on; });
    for (int id : tv::kWritingButtons)
        app.readOnlyUi.addButton(id, [&enabled, id](bool on) { enabled[-id] = on; });
    // Registering a switch calls it at once with the current state. That is why the map is already
    // full before anything has been switched.
    ASSERT_EQ(enabled.size(), 12u);
    for (auto [id, on] : enabled)
        EXPECT_TRUE(on) << id;
    // The argument says whether writing is enabled, so false greys the switches and sets
    // contactFile.readOnly to true.
    tv::SetReadOnlyUi(false);
    for (auto [id, on] : enabled)
        EXPECT_FALSE(on) << id;
    EXPECT_TRUE(app.contactFile.readOnly);
    // Starts as true, so the false checked below can only come from the call made on registering.
    bool late = true;
    app.readOnlyUi.addButton(101, [&late](bool on) { late = on; });  // gets the state at once
    EXPECT_FALSE(late);
    tv::SetReadOnlyUi(true);
    for (auto [id, on] : enabled)
        EXPECT_TRUE(on) << id;
    EXPECT_TRUE(late);
}

// A file the user may only read: the program (run as an ordinary user, since file modes do
// not bind the superuser) greys the writing commands, and the next writable file enables
// them again.
TEST_F(FileCommands, AFileThatOpensOnlyReadOnlyGreysTheWritingCommands) {
    const fs::path ro = file("RO.DBF");
    const fs::path rw = file("RW.DBF");
    MakeContactFile(ro, {{{"LNAME", "A"}}});
    MakeContactFile(rw, {{{"LNAME", "B"}}});
    const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto writable =
        readable | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // A contact file is three files, and each gets the mode: the table, its index and its notes.
    for (const char* ext : {".DBF", ".MDX", ".DBT"}) {
        fs::permissions(file(std::string("RO") + ext), readable);
        fs::permissions(file(std::string("RW") + ext), writable);
    }
    // The way down to the files, and the program directory, open to the other user.
    for (fs::path d = file("").parent_path(); d != testDir().parent_path(); d = d.parent_path())
        fs::permissions(d, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    // The directories above the test directory are only checked, not changed. Passing through a
    // directory takes its execute permission, so a single one without it makes the test impossible
    // for another user.
    for (fs::path d = testDir().parent_path(); d != d.root_path(); d = d.parent_path())
        if ((fs::status(d).permissions() & fs::perms::others_exec) == fs::perms::none)
            GTEST_SKIP() << d << " cannot be reached by another user";
    // The per-file state file tvpxcfg.dat is kept in the program directory, so the other user
    // needs to be able to write there.
    fs::permissions(home(), fs::perms::all);
    // Only the superuser can start the peer under another user and group id. An ordinary user
    // needs no change, being bound by the file modes already.
    const bool root = geteuid() == 0;
    PeerProcess user({"readonly", ro.string(), rw.string()}, root ? 65534 : -1, root ? 65534 : -1);
    EXPECT_EQ(user.readLine(), "readonly 1 enabled 0");
    // The peer reports one line for each file it opens. After the writable file every writing
    // command and button must be enabled again, so the number is taken from the two lists.
    const std::size_t all = std::size(tv::kWritingCommands) + std::size(tv::kWritingButtons);
    EXPECT_EQ(user.readLine(), "readonly 0 enabled " + std::to_string(all));
    EXPECT_EQ(user.finish(), 0);
}

// Unlike the tests above, these begin with no file open, as the program does when it starts.
class StartUp : public ContactTest {};

TEST_F(StartUp, AsksToCreateTelvoraDbfInAnEmptyDirectory) {
    const fs::path dir = file("empty");
    fs::create_directory(dir);
    // With no path given, the contact file is looked for in the current directory, so the test
    // moves into the empty one.
    fs::current_path(dir);
    ui.answers = {ui::IDOK, ui::IDYES};
    ASSERT_TRUE(tv::StartContactFile());
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, S(50));
    EXPECT_EQ(ui.boxes[1].text,
              QStringLiteral("Unable to open Telvora data file ") + QDir::currentPath() +
                  QStringLiteral("/TELVORA.DBF") +
                  QStringLiteral("\nWould you like for Telvora to create a new data file?"));
    EXPECT_TRUE(fs::exists(dir / "TELVORA.DBF"));
    // Created and counted (the panel shows the count each time), then read.
    EXPECT_EQ(hooks.calls,
              (std::vector<std::string>{"statusChanged", "statusChanged", "readFirstLast"}));
    tv::ShutdownContactFile();
    // Shutting down stored one state record: 261 bytes of path, 28 of column edges, 14 of drag
    // marks, 14 of column choices, 20 for two tags, 6 for three numbers and 400 of history make
    // 743.
    EXPECT_EQ(fs::file_size(home() / "tvpxcfg.dat"), 743u);
}

TEST_F(StartUp, OpensExactlyTheCommandLinePath) {
    MakeContactFile(file("named.dbf"));
    // The default file exists too and holds a record, so falling back to it instead of the given
    // path would show in the open path.
    MakeContactFile(file("TELVORA.DBF"), {{{"LNAME", "A"}}});
    app.contactPath = qpath(file("named.dbf"));
    ASSERT_TRUE(tv::StartContactFile());
    EXPECT_EQ(app.contactFile.openPath(), file("named.dbf").string());
    EXPECT_TRUE(ui.boxes.empty());
}

// The file exists but has only 18 fields. At start-up there is no previous file to return to, so
// the start fails with the reason alone, and no new file is offered.
TEST_F(StartUp, FailsWhenTheFileCannotBeUsed) {
    MakeTable(file("TELVORA.DBF"), tv::ContactFields() + 1, nullptr);
    EXPECT_FALSE(tv::StartContactFile());
    EXPECT_EQ(boxTexts(), std::vector<QString>{S(51)});
    EXPECT_EQ(app.contactFile.data(), nullptr);
}

// The root directory already ends in a separator; adding another would give "//TELVORA.DBF".
TEST(DefaultContactPath, NoDoubledSeparatorAtTheRoot) {
    EXPECT_EQ(tv::DefaultContactPath(QStringLiteral("/")), QStringLiteral("/TELVORA.DBF"));
    EXPECT_EQ(tv::DefaultContactPath(QStringLiteral("/home/a")),
              QStringLiteral("/home/a/TELVORA.DBF"));
}

// The import commands on the program's own open contact file, with the real dialogs
// offscreen and the scripted Ui: the exclusive open (and a second process that holds the
// file and appends while an import waits for it), the refusals of the dBase import, the
// mapping dialog, and the vCard import.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <filesystem>
#include <functional>

#include "core/data_file_lifecycle.h"
#include "core/file_commands.h"
#include "core/record_store.h"
#include "core/settings.h"
#include "engine/dbengine.h"
#include "exchange/dbase_import_dialog.h"
#include "exchange/dbase_import_session.h"
#include "exchange/import_commands.h"
#include "exchange/import_dialog.h"
#include "resources/strings.h"
#include "tests/core/contact_fixture.h"
#include "tests/exchange/exchange_support.h"

namespace {

using namespace tv::exchange;
using testenv::Record;

// Another user: a process that opens the file shared, appends a contact, says so, and keeps
// the file open until told to close it.
class AppendingPeer {
  public:
    // The peer is a separate process with its own engine session, so the file is held by a real
    // second user and not by another handle of the test. Two pipes link the processes: the child
    // sends one result byte through "up" and waits on "down" for the word to leave. The
    // constructor returns only after that byte has been read, so the append is finished and the
    // child still holds the file when the test goes on.
    AppendingPeer(const std::filesystem::path& path, const char* lname) {
        int up[2], down[2];
        EXPECT_EQ(pipe(up), 0);
        EXPECT_EQ(pipe(down), 0);
        pid_ = fork();
        if (pid_ == 0) {
            // Each side closes the pipe ends it does not use. A read returns at end of file only
            // when no process holds the write end, so a peer that dies early makes the parent's
            // read return 0 instead of blocking for good, and the peer wakes up if the test
            // process dies.
            close(up[0]);
            close(down[1]);
            db::Code4 c4;
            db::D4INIT(c4);
            db::Data4* d = db::D4OPEN(c4, path.string());
            // The answer stays 'n' unless the open, the append and the unlock all succeed. It is
            // sent in either case, because the parent is blocked until it gets a byte.
            char ok = 'n';
            if (d && db::D4APPEND_START(d, 0) == 0) {
                db::D4BLANK(d);
                db::F4ASSIGN(db::D4FIELD(d, "LNAME"), lname);
                ok = db::D4APPEND(d) == 0 && db::D4UNLOCK(d) == 0 ? 'y' : 'n';
            }
            (void)!write(up[1], &ok, 1);
            // The child stops here with the file open. The byte from finish() releases it, and so
            // does the end of file when the test process is gone.
            char c;
            (void)!read(down[0], &c, 1);
            db::D4CLOSE_ALL(c4);
            // _exit leaves without running static destructors, exit handlers or stdio flushing,
            // all of which the child inherited from the test process and must not run a second
            // time.
            _exit(0);
        }
        close(up[1]);
        close(down[0]);
        toPeer_ = down[1];
        // Starting from 0 makes a failed read count as "not appended".
        char ok = 0;
        EXPECT_EQ(read(up[0], &ok, 1), 1);
        close(up[0]);
        appended = ok == 'y';
    }
    // Leaving the scope of a peer gives the file back, so a test can limit the other user's stay
    // with a plain block.
    ~AppendingPeer() { finish(); }
    // Can be called early and again from the destructor: pid_ becomes -1 after the first call and
    // later calls return at once.
    void finish() {
        if (pid_ <= 0)
            return;
        (void)!write(toPeer_, "x", 1);
        close(toPeer_);
        int status = 0;
        // Waiting for the exit makes the release certain. When finish() returns the child's
        // handles are closed, so an import that needs the file alone can follow directly. It also
        // leaves no zombie process behind.
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    bool appended = false;

  private:
    pid_t pid_ = -1;
    int toPeer_ = -1;
};

// Fixture for the commands that work on the program's open contact file. openWith() creates the
// file on disk and opens it in the application; the checks then look both at the application's
// state and, through lastNames(), at the file itself.
class ImportCommands : public testenv::ContactTest {
  protected:
    // The helpers read this path on each call, so a test that assigns another path and calls
    // openWith() again moves the whole fixture to that file.
    std::filesystem::path contacts = file("TELVORA.DBF");

    // The captions have to be there before a dialog is built, since the dBase dialog shows them in
    // its rows, as in "LNAME (Last Name)". The ASSERT leaves only this helper when the open fails;
    // the calling test carries on.
    void openWith(const std::vector<testenv::Fields>& records) {
        tv::DeriveCaptions(app.settings);  // the default field captions
        testenv::MakeContactFile(contacts, records);
        ASSERT_TRUE(open(contacts));
    }
    // Reads the file from disk, in record order, and not through the application's handle. Records
    // marked deleted are left out, so the result can be shorter than contactFile.total(), which
    // counts them.
    std::vector<std::string> lastNames() {
        std::vector<std::string> out;
        for (const Record& r : testenv::ReadRecords(contacts))
            out.push_back(r.at("LNAME"));
        return out;
    }
    /// A dBase file of one field, SURNAME, holding "Ames": the source of the dBase imports.
    std::filesystem::path surnameSource() {
        const auto source = file("people.dbf");
        // The entry with the null name ends the field list.
        static const db::Field4Info fields[] = {{"SURNAME", 'C', 20, 0}, {nullptr, 0, 0, 0}};
        testenv::MakeTable(source, fields, nullptr, {{{"SURNAME", "Ames"}}});
        return source;
    }
    /// The first source field assigned to the first contact field, as with Assign.
    static void assignFirst(DbaseImportDialog& d) {
        // Assign works on the current row of both lists, so both are set first; with no source row
        // selected it would only show "Make a Selection".
        d.contactList()->setCurrentRow(0);
        d.sourceList()->setCurrentRow(0);
        d.IMPORT_DBASEMSGPROC(DbaseImportDialog::kAssign);
    }
    // With these numbers a line "new","one" gives LNAME its first value and FNAME its second. The
    // quote and end characters keep their defaults, the double quote and the comma, which is how
    // the test files are written.
    static DelimitedImportSettings LastFirst() {
        DelimitedImportSettings s;
        s.fieldNumbers[0] = 1;  // Last Name
        s.fieldNumbers[1] = 2;  // First Name
        return s;
    }
};

// One import is run twice: first while a peer has the file open, which must fail and change
// nothing, then after the peer has left, which must pack the file and append the lines.
TEST_F(ImportCommands, DelimitedImportWaitsForTheFileToBeItsAlone) {
    openWith({{{"LNAME", "First"}}, {{"LNAME", "Marked"}}});
    {  // a record marked deleted before the import goes with the pack
        // Record 2 is marked but still takes up a place in the file. The flush puts the mark on
        // disk, where the peer process and lastNames() can see it.
        db::D4GO(app.contactFile.data(), 2);
        db::D4DELETE(app.contactFile.data());
        ASSERT_EQ(db::D4FLUSH(app.contactFile.data()), 0);
    }
    const auto text = file("in.txt");
    testenv::WriteBytes(text, "\"new\",\"one\"\n\"new\",\"two\"\n");

    // The peer's record brings the file to three: "First", the marked one and "Peer". It keeps the
    // file open after its append, so it is the open handle and not a record lock that stands in
    // the way of the import.
    AppendingPeer peer(contacts, "Peer");
    ASSERT_TRUE(peer.appended);
    EXPECT_EQ(RunDelimitedImport(qpath(text), LastFirst()), db::r4locked);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, testenv::S(52));
    // No imported name is here although the text file was good: the exclusive open comes before
    // anything is written.
    EXPECT_EQ(lastNames(), (std::vector<std::string>{"First", "Peer"}));
    ASSERT_NE(app.contactFile.data(), nullptr);  // open shared again
    EXPECT_EQ(app.contactFile.total(), 3u);      // the marked record is still there

    peer.finish();
    // Both logs are emptied so that the checks below see only what the second run does.
    ui.boxes.clear();
    hooks.calls.clear();
    ASSERT_EQ(RunDelimitedImport(qpath(text), LastFirst()), 0);
    EXPECT_TRUE(ui.boxes.empty());
    // The delimited import capitalizes "new" to "New". The two lines share a last name and both
    // are appended, so equal names are not merged.
    EXPECT_EQ(lastNames(), (std::vector<std::string>{"First", "Peer", "New", "New"}));
    // Three records, less the marked one removed by the pack, plus two imported ones make four.
    EXPECT_EQ(app.contactFile.total(), 4u);
    EXPECT_EQ(app.statusText, tv::RestingStatusText(4));
    // The record numbers may have shifted in the pack, so the list has to be filled again from the
    // top.
    EXPECT_NE(std::find(hooks.calls.begin(), hooks.calls.end(), "fillFromTop"), hooks.calls.end());
    // The file is shared again: another user can open it.
    AppendingPeer after(contacts, "After");
    EXPECT_TRUE(after.appended);
}

// The import returns the engine's open error and shows one box. The contact file comes through
// unchanged and lastNames() can still read it.
TEST_F(ImportCommands, DelimitedImportOfAMissingFileSaysSoAndWritesNothing) {
    openWith({{{"LNAME", "Only"}}});
    EXPECT_EQ(RunDelimitedImport(qpath(file("missing.txt")), LastFirst()), db::e4open);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Unable to open data file."));
    EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("Telvora"));
    EXPECT_EQ(lastNames(), (std::vector<std::string>{"Only"}));
}

// Of the four letters in the name, only the first and the last have no place in Windows-1252. The
// "ó" is converted to the byte F3 and is not counted, hence "2 characters".
TEST_F(ImportCommands, ReplacedCharactersAreCountedForTheUser) {
    openWith({});
    const auto text = file("in.txt");
    // The literal is split before the "d" because a hex escape takes in every hex digit that
    // follows: "\xB3d" would be read as one escape that is too large.
    testenv::WriteBytes(text,
                        "\"\xC5\x81\xC3\xB3"
                        "d\xC5\xBA\",\"x\"\n");  // Łódź
    // Replaced characters are reported in a box but are not a failure; the record is stored and
    // the result is still 0.
    ASSERT_EQ(RunDelimitedImport(qpath(text), LastFirst()), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("2 characters")))
        << ui.boxes[0].text.toStdString();
    EXPECT_EQ(lastNames(), (std::vector<std::string>{"?\xF3"
                                                     "d?"}));
}

// The dialog fills its boxes from the settings it is given and writes back into the same object on
// an accepted OK. The test first has an OK refused, then changes the boxes and has one accepted.
TEST_F(ImportCommands, ImportDialogReadsItsBoxes) {
    openWith({});
    app.settings.DialPrefix2 = QStringLiteral("9,");
    DelimitedImportSettings kept;
    kept.fieldNumbers[2] = 7;
    ImportDialog d(app, kept, nullptr);
    EXPECT_EQ(d.fieldBox(2)->text(), QStringLiteral("7"));
    EXPECT_EQ(d.fieldBox(0)->text(), QString());  // 0 shows as an empty box
    EXPECT_EQ(d.quoteBox()->text(), QStringLiteral("\""));
    EXPECT_EQ(d.endBox()->text(), QStringLiteral(","));
    EXPECT_EQ(d.fieldBox(0)->maxLength(), 3);
    // Entry 2 of the prefix box shows DialPrefix2, and the index of the chosen entry is what lands
    // in businessPrefix below.
    EXPECT_EQ(d.choiceBox(ImportDialog::kBusinessPrefix)->itemText(2), QStringLiteral("9,"));
    EXPECT_FALSE(d.fieldBox(0)->accessibleName().isEmpty());

    // An empty end-of-field box: beep, message 3, the dialog stays with the focus there.
    d.show();
    d.endBox()->clear();
    d.IMPORTMSGPROC(ImportDialog::kOk);
    EXPECT_EQ(ui.beeps, 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("A required field has not been completed"));
    EXPECT_EQ(ui.boxes[0].flags & ui::MB_ICONMASK, unsigned(ui::MB_ICONINFORMATION));
    // This check depends on the show() above: a dialog that was never shown is not visible,
    // whatever OK did.
    EXPECT_TRUE(d.isVisible());
    // The refused OK has not touched the caller's settings.
    EXPECT_EQ(kept.fieldNumbers[2], 7);

    d.endBox()->setText(QStringLiteral(";x"));  // only the first character counts
    d.quoteBox()->setText(QStringLiteral("'"));
    // The three boxes cover the ways a number is read: "-2" keeps its sign, "ab" is no number and
    // becomes 0, the value that shows as an empty box, and "12" replaces the 7 from before.
    d.fieldBox(0)->setText(QStringLiteral("-2"));
    d.fieldBox(1)->setText(QStringLiteral("ab"));
    d.fieldBox(2)->setText(QStringLiteral("12"));
    d.choiceBox(ImportDialog::kBusinessPrefix)->setCurrentIndex(2);
    d.IMPORTMSGPROC(ImportDialog::kOk);
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(kept.end, ';');
    EXPECT_EQ(kept.quote, '\'');
    EXPECT_EQ(kept.fieldNumbers[0], -2);
    EXPECT_EQ(kept.fieldNumbers[1], 0);
    EXPECT_EQ(kept.fieldNumbers[2], 12);
    EXPECT_EQ(kept.businessPrefix, 2);
}

// Each source has to be refused in open(), before a dialog exists, with exactly one box. The cases
// differ in what gives the file away: its name, its identity with the open contact file, or its
// contents.
TEST_F(ImportCommands, DbaseSourcesThatAreRefused) {
    openWith({{{"LNAME", "Mine"}}});
    std::filesystem::create_directories(file("sub"));
    // This is a well-formed contact file in another directory, so the refusal can only come from
    // its name.
    testenv::MakeContactFile(file("sub/tvLOG.dbf"));
    // The link has another name but leads to the open file, so comparing path strings would not
    // find it. The message still shows the path the user gave.
    std::filesystem::create_symlink(contacts, file("other.dbf"));
    testenv::WriteBytes(file("junk.dbf"), "not a table at all");
    struct Case {
        std::filesystem::path path;
        QString message;
    } cases[] = {
        {file("sub/tvLOG.dbf"), QStringLiteral("This file ") + qpath(file("sub/tvLOG.dbf")) +
                                    QStringLiteral(" is the Telvora log file,\nand NOT useable "
                                                   "as a Telvora data file.")},
        {contacts, QStringLiteral("Unable to import from-to the same data file!\n ") +
                       qpath(contacts) + QLatin1Char(' ')},
        {file("other.dbf"), QStringLiteral("Unable to import from-to the same data file!\n ") +
                                qpath(file("other.dbf")) + QLatin1Char(' ')},
        {file("TELVORA.MDX"), QStringLiteral("Unable to import from-to the same data file!\n ") +
                                  qpath(file("TELVORA.MDX")) + QLatin1Char(' ')},
        {file("junk.dbf"), QStringLiteral("Do not know how to handle this data file!")},
        {file("missing.dbf"), QStringLiteral("Do not know how to handle this data file!")},
    };
    // A new session for each case keeps one refusal from affecting the next, and the emptied box
    // list makes the count of one hold per case.
    for (const Case& c : cases) {
        ui.boxes.clear();
        DbaseImportSession s;
        EXPECT_FALSE(s.open(qpath(c.path))) << c.path;
        ASSERT_EQ(ui.boxes.size(), 1u) << c.path;
        EXPECT_EQ(ui.boxes[0].text, c.message);
        EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("Telvora Information"));
    }
}

// Walks through the mapping dialog: a refused Assign, both double clicks, the button, and an OK
// that appends both source records. SURNAME and CITY are mapped to text fields and AGE is mapped
// to PHONE to show what happens to a number.
TEST_F(ImportCommands, DbaseDialogAssignsAndCopies) {
    openWith({{{"LNAME", "Mine"}, {"FNAME", "Kept"}}});
    const auto source = file("people.dbf");
    static const db::Field4Info fields[] = {
        {"SURNAME", 'C', 20, 0}, {"CITY", 'C', 20, 0}, {"AGE", 'N', 3, 0}, {nullptr, 0, 0, 0}};
    testenv::MakeTable(source, fields, nullptr,
                       {{{"SURNAME", "Ames"}, {"CITY", "Oslo"}, {"AGE", "40"}},
                        {{"SURNAME", "Berg"}, {"CITY", "Bergen"}, {"AGE", "41"}}});
    DbaseImportSession session;
    ASSERT_TRUE(session.open(qpath(source)));
    int newFiles = 0;
    // The second argument is what "As New" calls. Here it only counts, and the last check proves
    // that OK does not call it.
    DbaseImportDialog d(
        session, [&] { ++newFiles; }, nullptr);
    ASSERT_EQ(d.contactList()->count(), 18);
    ASSERT_EQ(d.sourceList()->count(), 3);  // the last field offered too
    EXPECT_EQ(d.contactList()->item(0)->text(), QStringLiteral("LNAME (Last Name)"));
    EXPECT_EQ(d.targetLabel()->text(), QStringLiteral("TELVORA.DBF"));

    // Assign with no source field selected: "Make a Selection".
    d.contactList()->setCurrentRow(0);
    d.IMPORT_DBASEMSGPROC(DbaseImportDialog::kAssign);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Make a Selection"));

    d.sourceList()->setCurrentRow(0);
    // A double click in the source list does the same as Assign; the contact row is still 0, so
    // LNAME gets SURNAME.
    d.IMPORT_DBASEMSGPROC(DbaseImportDialog::kSourceList);  // a double click on SURNAME
    EXPECT_EQ(d.contactList()->item(0)->text(), QStringLiteral("LNAME (Last Name)=SURNAME"));
    d.contactList()->setCurrentRow(3);  // CITY
    d.sourceList()->setCurrentRow(1);
    d.IMPORT_DBASEMSGPROC(DbaseImportDialog::kAssign);
    // The source row is still 1, so COMPANY is given CITY for a moment. Assign does not use a
    // source field up: CITY already feeds the contact field of that name.
    d.contactList()->setCurrentRow(1);  // COMPANY, then taken back by a double click
    d.IMPORT_DBASEMSGPROC(DbaseImportDialog::kAssign);
    d.IMPORT_DBASEMSGPROC(DbaseImportDialog::kContactList);
    EXPECT_EQ(d.contactList()->item(1)->text(), QStringLiteral("COMPANY (Company)"));
    // The dialog accepts this assignment, and the value is left out only when the records are
    // copied, as the empty PHONE below shows.
    d.contactList()->setCurrentRow(6);  // PHONE from a number: not copied
    d.sourceList()->setCurrentRow(2);
    d.IMPORT_DBASEMSGPROC(DbaseImportDialog::kAssign);

    d.IMPORT_DBASEMSGPROC(DbaseImportDialog::kOk);
    EXPECT_EQ(d.result(), 1);
    // Record 0 is "Mine", so the two source records are found at 1 and 2.
    auto r = testenv::ReadRecords(contacts);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1]["LNAME"], "Ames");
    EXPECT_EQ(r[1]["CITY"], "Oslo");
    // No source field feeds FNAME. It has to be blank and not "Kept", which would mean that values
    // of the earlier record leaked into the new one.
    EXPECT_EQ(r[1]["FNAME"], "");
    EXPECT_EQ(r[1]["COMPANY"], "");
    EXPECT_EQ(r[1]["PHONE"], "");
    EXPECT_EQ(r[2]["LNAME"], "Berg");
    EXPECT_EQ(app.contactFile.total(), 3u);
    EXPECT_EQ(newFiles, 0);
}

// The mapping can be made while another user has the file; only OK needs it alone. A refused OK
// leaves the dialog up, so the user's assignments are not lost.
TEST_F(ImportCommands, DbaseOkRefusedWhileAnotherUserHasTheFile) {
    openWith({{{"LNAME", "Mine"}}});
    const auto source = surnameSource();
    DbaseImportSession session;
    ASSERT_TRUE(session.open(qpath(source)));
    // An empty callback will do because this test never presses "As New".
    DbaseImportDialog d(session, {}, nullptr);
    assignFirst(d);
    {
        // The peer lives only in this block. Its destructor waits for the process to end, so the
        // file is free again before Cancel.
        AppendingPeer peer(contacts, "Peer");
        d.show();
        d.IMPORT_DBASEMSGPROC(DbaseImportDialog::kOk);
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes.back().text, testenv::S(52));
        EXPECT_TRUE(d.isVisible());  // the dialog stays
    }
    hooks.calls.clear();
    d.IMPORT_DBASEMSGPROC(DbaseImportDialog::kCancel);
    EXPECT_EQ(d.result(), 0);
    // Cancel refills the list too, although this dialog imported nothing. The file holds a record
    // it did not have at the start, the one from the peer.
    EXPECT_NE(std::find(hooks.calls.begin(), hooks.calls.end(), "fillFromTop"), hooks.calls.end());
    EXPECT_EQ(lastNames(), (std::vector<std::string>{"Mine", "Peer"}));
}

// After an import held the contact file alone it is opened shared again. When it went
// meanwhile (moved away while the import ran), the user is told (string 50), the window
// shows no file, and the import claims nothing: no other box, not 0. What was imported is
// in the file that was moved.
TEST_F(ImportCommands, AContactFileThatCannotBeOpenedAgainAfterAnImportIsTold) {
    const auto text = file("in.txt");
    testenv::WriteBytes(text, "\"\xC5\x81\",\"x\"\n");  // one character stored as "?"
    const auto source = surnameSource();
    struct Case {
        const char* name;
        // Both imports are wrapped as functions that return a result code, so the loop can move
        // the file away under either of them and make the same checks.
        std::function<int()> run;
        std::string imported;
    } cases[] = {
        {"DELIMITED", [&] { return RunDelimitedImport(qpath(text), LastFirst()); }, "?"},
        {"DBASE",
         [&] {
             // The dBase case calls copy() directly and not through OK, because the result code is
             // what is compared. Session and dialog are local and gone before the checks run.
             DbaseImportSession session;
             EXPECT_TRUE(session.open(qpath(source)));
             DbaseImportDialog d(session, {}, nullptr);
             assignFirst(d);
             return session.copy();
         },
         "Ames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name gives each round its own contact file. The path has to be set before
        // openWith(), which creates and opens whatever it names.
        contacts = file(std::string(c.name) + ".DBF");
        openWith({{{"LNAME", "Mine"}}});
        const auto moved = file(std::string(c.name) + "-MOVED.DBF");
        // The hook runs when a status text is shown. The test for "Importing" picks the moment at
        // which the import already holds the file; moving it earlier would make the first open
        // fail instead of the second.
        hooks.whileStatusShown = [&] {
            if (!app.statusText.startsWith(QStringLiteral("Importing")))
                return;
            // Index and memo file belong to the table and move along with it, where they exist. A
            // rename leaves open handles valid, so the import goes on writing into the moved files
            // and fails only when it opens the old path again.
            for (const char* ext : {".DBF", ".MDX", ".DBT"}) {
                auto from = contacts;
                auto to = moved;
                if (std::filesystem::exists(from.replace_extension(ext)))
                    std::filesystem::rename(from, to.replace_extension(ext));
            }
        };
        ui.boxes.clear();
        EXPECT_EQ(c.run(), db::r4noOpen);
        // The hook refers to "moved", which ends with this round, so it must not outlive it.
        hooks.whileStatusShown = nullptr;
        ASSERT_TRUE(std::filesystem::exists(moved));
        // Exactly one box: the delimited case also replaced a character, but its count is not
        // shown, since the import may claim no success.
        EXPECT_EQ(boxTexts(), std::vector<QString>{testenv::S(50)});
        EXPECT_EQ(ui.boxes[0].caption, testenv::S(45));
        EXPECT_EQ(app.contactFile.data(), nullptr);
        EXPECT_TRUE(app.contactFile.path.isEmpty());
        EXPECT_TRUE(app.contactFile.readOnly);  // the writing commands greyed
        EXPECT_EQ(app.statusText, tv::RestingStatusText(0));
        std::vector<std::string> names;
        // The moved file has the old record and the imported one, so the failed reopening has cost
        // no data.
        for (const Record& r : testenv::ReadRecords(moved))
            names.push_back(r.at("LNAME"));
        EXPECT_EQ(names, (std::vector<std::string>{"Mine", c.imported}));
    }
}

// The first card has a structured name and a note, the second only a full name. Both are appended
// behind "Mine", as records 2 and 3.
TEST_F(ImportCommands, VCardImportAppendsWithNotes) {
    openWith({{{"LNAME", "Mine"}}});
    const auto cards = file("in.vcf");
    testenv::WriteBytes(cards,
                        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zed;Zoe;;;\r\nNOTE:hello there\r\n"
                        "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Al Bo\r\nEND:VCARD\r\n");
    ASSERT_EQ(RunVCardImport(qpath(cards)), 0);
    auto r = testenv::ReadRecords(contacts);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1]["LNAME"], "Zed");
    EXPECT_EQ(r[1]["MEMO"], "hello there");
    // The flag goes with the memo: a card that brings a note sets ISMEMO to "T".
    EXPECT_EQ(r[1]["ISMEMO"], "T");
    // With no N line, the last word of "Al Bo" becomes the last name. That makes the name order
    // Bo, Mine, Zed, which is records 3, 1, 2 in the index check below.
    EXPECT_EQ(r[2]["LNAME"], "Bo");
    EXPECT_EQ(app.contactFile.total(), 3u);
    // Name order shows them at once: the index was kept up to date.
    EXPECT_EQ(testenv::RecordsInOrder(contacts, "NAME_T"), (std::vector<long>{3, 1, 2}));
}

}  // namespace

namespace {

// "As New" switches the open contact file while the dialog stays up. The copy has to go to the
// file that is open when OK is pressed, and the first file must keep its single record.
TEST_F(ImportCommands, AsNewMakesTheCopyGoIntoTheNewFile) {
    openWith({{{"LNAME", "Mine"}}});
    const auto source = surnameSource();
    DbaseImportSession session;
    ASSERT_TRUE(session.open(qpath(source)));
    // The callback runs the program's own New command, so the file really is created and opened;
    // the scripted Ui answers its file dialog.
    DbaseImportDialog d(
        session, [] { (void)tv::NewFileCommand(); }, nullptr);
    assignFirst(d);

    // The answer has to be queued before "As New", because the command asks for the file name
    // during that call.
    ui.files.push_back({qpath(file("FRESH.DBF"))});
    d.IMPORT_DBASEMSGPROC(DbaseImportDialog::kAsNew);
    EXPECT_EQ(d.targetLabel()->text(), QStringLiteral("FRESH.DBF"));
    // The lists are filled afresh: the earlier assignment belonged to the other file.
    EXPECT_EQ(d.contactList()->item(0)->text(), QStringLiteral("LNAME (Last Name)"));
    // With the assignments gone, OK would have nothing to copy into LNAME, so the field is mapped
    // once more.
    assignFirst(d);
    d.IMPORT_DBASEMSGPROC(DbaseImportDialog::kOk);
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(lastNames(), (std::vector<std::string>{"Mine"}));
    auto fresh = testenv::ReadRecords(file("FRESH.DBF"));
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0]["LNAME"], "Ames");
}

}  // namespace

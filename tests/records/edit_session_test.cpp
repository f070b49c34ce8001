// Edits and notes under the record lock, deletes and recalls that respect another user's
// lock, on real files with a second real process.
#include <gtest/gtest.h>

#include <fstream>

#include "core/app.h"
#include "core/contact_store.h"
#include "core/data_file_lifecycle.h"
#include "engine/dbengine.h"
#include "records/ansi_input.h"
#include "records/edit_session.h"
#include "records/search_scan.h"
#include "tests/records/records_fixture.h"

namespace {

using records::EditSession;
using testenv::FieldOf;
using testenv::RecordsPeer;

// Runs edit sessions, deletes and recalls on a real file of three contacts while RecordsPeer, a
// second process, competes for the same records. A session's open() reads the record and tries for
// its lock, access() tells how that went, and save() or cancel() gives the lock back. Results are
// checked through the peer or with FieldOf on the file's path, not through the session's own copy,
// so they show what was really written. SetUp opens the file before each test, so a change made by
// the peer comes after the store is already open.
class EditSessionTest : public testenv::RecordsTest {
  protected:
    void SetUp() override {
        // Records are numbered from 1 in this order; Adams is the one that starts with a note.
        testenv::MakeContacts(
            file("T.DBF"),
            {{{"LNAME", "Adams"}, {"PHONE", "1"}, {"ISMEMO", "T"}, {"MEMO", "first note"}},
             {{"LNAME", "Baker"}, {"PHONE", "2"}, {"ISMEMO", "F"}},
             {{"LNAME", "Clark"}, {"PHONE", "3"}, {"ISMEMO", "F"}}});
        ASSERT_TRUE(open(file("T.DBF")));
    }
    tv::ContactStore& store() { return app.contactFile; }
};

TEST_F(EditSessionTest, SaveWritesFieldsFlagAndNoteInOneGoAndReleasesTheLock) {
    EditSession s(store(), false);
    s.open(1, app.contactRecord);
    ASSERT_EQ(s.access(), EditSession::Access::Edit);
    EXPECT_STREQ(s.record().LNAME, "Adams");
    EXPECT_EQ(s.note(), "first note");
    RecordsPeer peer(file("T.DBF"));
    ASSERT_TRUE(peer.ready());
    // The peer's request is refused, which shows that the lock holds between processes and not
    // just within this one.
    EXPECT_EQ(peer.ask("hold 1"), "busy");  // ours while the dialog is open
    tv::ContactRecord rec = s.record();
    tv::SetMember(rec.LNAME, "Adamson");
    // With a note passed along, the flag is stored as the caller set it: 'F' goes to disk although
    // the note "x" is not empty.
    rec.ISMEMO = 'F';
    const QByteArray note = "x";
    ASSERT_EQ(s.save(rec, &note), 0);
    EXPECT_EQ(peer.ask("get 1 LNAME"), "Adamson");
    EXPECT_EQ(peer.ask("get 1 ISMEMO"), "F");
    EXPECT_EQ(peer.ask("get 1 MEMO"), "x");
    EXPECT_EQ(peer.ask("hold 1"), "held");  // released by the save
}

TEST_F(EditSessionTest, RecordHeldByAnotherUserCanOnlyBeViewed) {
    RecordsPeer peer(file("T.DBF"));
    ASSERT_EQ(peer.ask("hold 2"), "held");
    EditSession s(store(), false);
    s.open(2, app.contactRecord);
    EXPECT_EQ(s.access(), EditSession::Access::LockedByOther);
    EXPECT_STREQ(s.record().LNAME, "Baker");  // still shown
    tv::ContactRecord rec = s.record();
    // Without the lock, save() must report failure by a nonzero result.
    EXPECT_NE(s.save(rec, nullptr), 0);
    EXPECT_EQ(peer.ask("release"), "released");
    // The same session can be opened again, and it gains edit access once the other user has let
    // go.
    s.open(2, app.contactRecord);
    EXPECT_EQ(s.access(), EditSession::Access::Edit);
}

TEST_F(EditSessionTest, RecordDeletedByAnotherUserBeforeTheEditOpensIsViewOnly) {
    RecordsPeer peer(file("T.DBF"));
    // The deletion happens after the store was opened, so open() has to notice the record's
    // current state on disk.
    ASSERT_EQ(peer.ask("delete 3"), "ok");
    EditSession s(store(), false);
    s.open(3, app.contactRecord);
    EXPECT_EQ(s.access(), EditSession::Access::DeletedByOther);
    EXPECT_EQ(peer.ask("hold 3"), "held");  // the session let the lock go
    EXPECT_EQ(peer.ask("release"), "released");
    // The name "*" asks for the deletion mark, where "1" means deleted.
    EXPECT_EQ(FieldOf(file("T.DBF"), 3, "*"), "1");  // and wrote nothing
}

TEST_F(EditSessionTest, ReadOnlyFileAndCancelWriteNothing) {
    {
        // The second constructor argument marks the file as read-only, which decides the access
        // even though nobody holds the record.
        EditSession s(store(), true);
        s.open(1, app.contactRecord);
        EXPECT_EQ(s.access(), EditSession::Access::ReadOnlyFile);
    }
    EditSession s(store(), false);
    s.open(1, app.contactRecord);
    ASSERT_TRUE(s.editable());
    s.cancel();
    RecordsPeer peer(file("T.DBF"));
    // The peer can take the lock while the session object still exists, so cancel() itself
    // releases it.
    EXPECT_EQ(peer.ask("hold 1"), "held");
    EXPECT_EQ(FieldOf(file("T.DBF"), 1, "LNAME"), "Adams");
}

TEST_F(EditSessionTest, LongNoteIsKeptWholeAndSavingWithoutNoteLeavesTheMemo) {
    // 40 lines of 150 letters plus CR LF make 6080 bytes, which must come back unchanged in length
    // and content.
    std::string longNote;
    for (int i = 0; i < 40; ++i)
        longNote += std::string(150, char('a' + i % 26)) + "\r\n";  // lines past 80 characters
    {
        EditSession s(store(), false);
        s.open(2, app.contactRecord);
        tv::ContactRecord rec = s.record();
        rec.ISMEMO = 'T';
        const QByteArray note(longNote.data(), qsizetype(longNote.size()));
        ASSERT_EQ(s.save(rec, &note), 0);
    }
    EXPECT_EQ(FieldOf(file("T.DBF"), 2, "MEMO"), longNote);
    EditSession s(store(), false);
    s.open(2, app.contactRecord);
    EXPECT_EQ(s.note().size(), qsizetype(longNote.size()));
    tv::ContactRecord rec = s.record();
    tv::SetMember(rec.CITY, "Leeds");
    rec.ISMEMO = 'F';  // ignored: the note is not part of this save
    // A null note means that memo and flag are both left alone: the city changes, while the flag
    // stays "T" despite the 'F' in rec.
    ASSERT_EQ(s.save(rec, nullptr), 0);
    EXPECT_EQ(FieldOf(file("T.DBF"), 2, "MEMO"), longNote);
    EXPECT_EQ(FieldOf(file("T.DBF"), 2, "ISMEMO"), "T");
    EXPECT_EQ(FieldOf(file("T.DBF"), 2, "CITY"), "Leeds");
}

TEST_F(EditSessionTest, UnreadableNoteIsNeverOverwritten) {
    // Damage record 1's memo pointer on disk: the note cannot be read.
    tv::ShutdownContactFile();
    // Despite its name this is a file offset: the start of record 1 plus the distance of the MEMO
    // field from the start of the record buffer. It uses an engine of its own, closed again before
    // the bytes are patched.
    const long width = [&] {
        db::Code4 c4;
        db::D4INIT(c4);
        db::Data4* d = db::D4OPEN(c4, file("T.DBF").string());
        db::D4GO(d, 1);
        db::Field4* memo = db::D4FIELD(d, "MEMO");
        const long at = db::D4RECORD_POSITION(d, 1) + (db::F4PTR(memo) - db::D4RECORD(d));
        db::D4CLOSE_ALL(c4);
        db::D4INIT_UNDO(c4);
        return at;
    }();
    {
        std::fstream f(file("T.DBF"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(width);
        // Ten bytes, two blanks and eight digits, replace the block number, so the field keeps its
        // width and the rest of the record is intact.
        f.write("  99999999", 10);  // a block far past the memo file's end
    }
    // ShutdownContactFile above ended the engine's use of the file, so it is started again before
    // the damaged file is opened.
    tv::EngineInit();
    ASSERT_TRUE(open(file("T.DBF")));
    EditSession s(store(), false);
    s.open(1, app.contactRecord);
    ASSERT_TRUE(s.editable());
    // An unreadable note does not block the edit; the session reports it separately from the
    // access.
    EXPECT_FALSE(s.noteReadable());
    tv::ContactRecord rec = s.record();
    tv::SetMember(rec.FNAME, "Ann");
    rec.ISMEMO = 'F';
    // An empty note is not the same as a null one: it asks for the memo to be replaced. Here that
    // must be refused for memo and flag, while the first name is still saved.
    const QByteArray empty;
    ASSERT_EQ(s.save(rec, &empty), 0);
    EXPECT_EQ(FieldOf(file("T.DBF"), 1, "FNAME"), "Ann");
    EXPECT_EQ(FieldOf(file("T.DBF"), 1, "ISMEMO"), "T");
    std::ifstream in(file("T.DBF"), std::ios::binary);
    in.seekg(width);
    // One byte more than is read, zero-filled, so that the ten bytes end as a C string.
    char stored[11] = {};
    in.read(stored, 10);
    EXPECT_STREQ(stored, "  99999999");
}

TEST_F(EditSessionTest, DeleteAndRecallLeaveARecordAnotherUserEdits) {
    RecordsPeer peer(file("T.DBF"));
    ASSERT_EQ(peer.ask("hold 2"), "held");
    records::MarkOutcome out = records::MarkRecords(store(), {3, 2, 1}, false);
    // The outcome lists hold positions in the list passed in, not record numbers. For {3, 2, 1},
    // positions 0 and 2 are records 3 and 1, and the held position 1 is record 2.
    EXPECT_EQ(out.changed, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(out.held, (std::vector<std::size_t>{1}));
    EXPECT_TRUE(out.failed.empty());
    EXPECT_EQ(peer.ask("deleted 1"), "1");
    EXPECT_EQ(peer.ask("deleted 2"), "0");
    EXPECT_EQ(peer.ask("deleted 3"), "1");
    // The other user's save goes through untouched.
    EXPECT_EQ(peer.ask("set 2 CITY Bath"), "ok");
    EXPECT_EQ(peer.ask("hold 3"), "held");
    // With true as the last argument the records are recalled. Position 0 is record 3, now held by
    // the peer, so it stays deleted, and position 1 is record 1, which comes back.
    out = records::MarkRecords(store(), {3, 1}, true);
    EXPECT_EQ(out.changed, (std::vector<std::size_t>{1}));
    EXPECT_EQ(out.held, (std::vector<std::size_t>{0}));
    EXPECT_EQ(peer.ask("deleted 1"), "0");
    EXPECT_EQ(peer.ask("deleted 3"), "1");
    EXPECT_EQ(FieldOf(file("T.DBF"), 2, "CITY"), "Bath");
}

}  // namespace

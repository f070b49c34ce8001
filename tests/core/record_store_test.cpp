// The record store on a real contact file: appends, deletes and recalls against the sort
// orders, notes, record locks held by a second process, packing.
#include <cstring>

#include "core/data_file_lifecycle.h"
#include "core/record_store.h"
#include "tests/core/contact_fixture.h"
#include "tests/core/peer_process.h"

using namespace testenv;
namespace fs = std::filesystem;

namespace {

const std::vector<Fields> kThree = {
    {{"LNAME", "Carter"}, {"FNAME", "Cy"}, {"MEMO", "call after noon"}, {"ISMEMO", "T"}},
    {{"LNAME", "Archer"}, {"FNAME", "Ann"}},
    {{"LNAME", "Baker"}, {"FNAME", "Bo"}},
};

}  // namespace

class RecordStore : public ContactTest {
  protected:
    fs::path p = file("TELVORA.DBF");
    tv::ContactStore& store() { return app.contactFile; }
    // The note of `recno` through the program's note reader (string 39 on failure).
    QByteArray note(long recno) {
        QByteArray text;
        EXPECT_EQ(tv::ReadNote(recno, text), 0);
        return text;
    }
    void SetUp() override {
        MakeContactFile(p, kThree);
        ASSERT_TRUE(open(p));
    }
};

TEST_F(RecordStore, AppendsWithoutTheNoteOfTheCurrentRecord) {
    ASSERT_EQ(tv::ReadContact(1), 0);  // stands on the record with a note
    ASSERT_STREQ(app.contactRecord.LNAME, "Carter");
    std::strcpy(app.contactRecord.LNAME, "Dunn");
    app.contactRecord.ISMEMO = 'F';
    long recno = 0;
    ASSERT_EQ(store().AppendContact(app.contactRecord, recno), 0);
    EXPECT_EQ(recno, 4);
    EXPECT_EQ(tv::CountContacts(), 4u);
    EXPECT_EQ(app.restingStatusText, QStringLiteral("Total number of records. 4"));
    EXPECT_EQ(note(recno), "");
    EXPECT_EQ(note(1), "call after noon");
    EXPECT_EQ(tv::CloseContactFile(), 0);
    EXPECT_EQ(RecordsInOrder(p, "NAME_T"), (std::vector<long>{2, 3, 1, 4}));
}

TEST_F(RecordStore, DeletedRecordsLeaveTheOrdersButCountUntilPacked) {
    ASSERT_EQ(store().DeleteContact(2), 0);
    EXPECT_EQ(RecordsInOrder(p, "NAME_T"), (std::vector<long>{3, 1}));
    EXPECT_EQ(RecordsInOrder(p, "DELETED_T"), (std::vector<long>{2}));
    EXPECT_EQ(tv::CountContacts(), 3u);
    ASSERT_EQ(store().RecallContact(2), 0);
    // Seen by another context at once: the recall is written, not left in a buffer.
    EXPECT_EQ(RecordsInOrder(p, "NAME_T"), (std::vector<long>{2, 3, 1}));
    EXPECT_TRUE(RecordsInOrder(p, "DELETED_T").empty());
}

TEST_F(RecordStore, DeletingARecordNumberPastTheEndChangesNothing) {
    ASSERT_EQ(tv::ReadContact(3), 0);
    EXPECT_EQ(store().DeleteContact(99), db::r4eof);
    EXPECT_EQ(RecordsInOrder(p, "NAME_T"), (std::vector<long>{2, 3, 1}));
}

TEST_F(RecordStore, NotesAreWrittenAtOnce) {
    ASSERT_EQ(store().WriteNote(3, "bring the contract"), 0);
    EXPECT_EQ(tv::CloseContactFile(), 0);
    ASSERT_TRUE(open(p));
    EXPECT_EQ(note(3), "bring the contract");
    EXPECT_EQ(note(2), "");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RecordStore, LockRecordAnswersAtOnceForARecordAnotherProcessHolds) {
    PeerProcess peer({"lock", p.string(), "2"});
    ASSERT_EQ(peer.readLine(), "locked");
    EXPECT_EQ(store().LockRecord(2), db::r4locked);
    EXPECT_EQ(app.contactFile.code().lockAttempts, -1);  // waiting is back for everything else
    EXPECT_EQ(store().LockRecord(3), 0);                 // only that record is held
    EXPECT_EQ(store().UnlockRecord(), 0);
    peer.send("unlock");
    ASSERT_EQ(peer.readLine(), "unlocked");
    EXPECT_EQ(store().LockRecord(2), 0);
    // Our lock now holds the record against the peer until WriteContact releases it.
    ASSERT_EQ(tv::ReadContact(2), 0);
    {
        PeerProcess second({"lock", p.string(), "2"});
        EXPECT_EQ(second.readLine(), "fail 50");
    }
    ASSERT_EQ(tv::WriteContact(2), 0);
    PeerProcess third({"lock", p.string(), "2"});
    EXPECT_EQ(third.readLine(), "locked");
}

TEST_F(RecordStore, LockAllRecordsFailsWhileAnotherProcessHoldsOne) {
    PeerProcess peer({"lock", p.string(), "1"});
    ASSERT_EQ(peer.readLine(), "locked");
    EXPECT_EQ(store().LockAllRecords(), db::r4locked);
    peer.send("unlock");
    ASSERT_EQ(peer.readLine(), "unlocked");
    EXPECT_EQ(store().LockAllRecords(), 0);
    EXPECT_EQ(store().UnlockFiles(), 0);
}

TEST_F(RecordStore, PackRemovesDeletedRecordsOnAnExclusiveFile) {
    ASSERT_EQ(store().DeleteContact(1), 0);
    ASSERT_EQ(tv::ReopenExclusive(), 0);
    hooks.calls.clear();
    EXPECT_EQ(tv::PackContacts(), 0);
    EXPECT_EQ(app.contactFile.total(), 2u);
    EXPECT_EQ(app.statusText, QStringLiteral("Total number of records. 2"));
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"statusChanged", "statusChanged"}));
    // The current order is selected again.
    ASSERT_NE(app.contactFile.sortTagHandle, nullptr);
    EXPECT_EQ(db::D4TAG_SELECTED(app.contactFile.data()), app.contactFile.sortTagHandle);
    ASSERT_TRUE(tv::ReopenShared());
    EXPECT_EQ(tv::CloseContactFile(), 0);
    EXPECT_EQ(RecordsInOrder(p, "NAME_T"), (std::vector<long>{1, 2}));
}

TEST_F(RecordStore, ExclusiveReopenIsRefusedWhileAnotherProcessHasTheFile) {
    PeerProcess peer({"hold", p.string(), "shared"});
    ASSERT_EQ(peer.readLine(), "open");
    EXPECT_EQ(tv::ReopenExclusive(), db::r4locked);
    ASSERT_EQ(boxTexts(), std::vector<QString>{S(52)});
    EXPECT_EQ(ui.boxes[0].caption, S(44));
    // Open shared again, and usable.
    ASSERT_NE(app.contactFile.data(), nullptr);
    EXPECT_EQ(tv::CountContacts(), 3u);
    EXPECT_EQ(app.contactFile.code().exclusive, 0);
}

TEST_F(RecordStore, APackWhileAnotherProcessHoldsARecordFailsAndLeavesNoLock) {
    PeerProcess peer({"lock", p.string(), "1"});
    ASSERT_EQ(peer.readLine(), "locked");
    EXPECT_EQ(tv::PackContacts(), db::r4locked);
    // The panel shows the record count again, not a pack that is not running.
    EXPECT_EQ(app.statusText, QStringLiteral("Total number of records. 3"));
    PeerProcess other({"lock", p.string(), "2"});
    EXPECT_EQ(other.readLine(), "locked");
    peer.finish();
    other.finish();
    // A pack under the whole-file lock of a shared open works once nobody holds a record.
    ASSERT_EQ(store().DeleteContact(2), 0);
    EXPECT_EQ(tv::PackContacts(), 0);
    EXPECT_EQ(app.contactFile.total(), 2u);
}

// Another dBase reader, written by nobody here, sees what the record store wrote.
TEST_F(RecordStore, ChangesReadBackThroughDbfread) {
    tv::ContactRecord& r = app.contactRecord;
    r = tv::ContactRecord{};
    tv::SetMember(r.LNAME, "Dunn");
    tv::SetMember(r.FNAME, "Di");
    tv::SetMember(r.PHONE, "555 0101");
    r.ISMEMO = 'T';
    long recno = 0;
    ASSERT_EQ(store().AppendContact(r, recno), 0);
    ASSERT_EQ(recno, 4);
    ASSERT_EQ(store().WriteNote(recno, "second floor, ring twice"), 0);
    ASSERT_EQ(store().DeleteContact(2), 0);
    EXPECT_EQ(tv::CloseContactFile(), 0);

    const std::string script =
        "import sys, dbfread\n"
        "t = dbfread.DBF(sys.argv[1], encoding='cp1252')\n"
        "for r in t: print('|'.join([r['LNAME'], r['FNAME'], r['PHONE'], str(r['ISMEMO']), "
        "r['MEMO'] or '']))\n"
        "print('deleted', len(t.deleted), [r['LNAME'] for r in t.deleted])\n";
    const std::string cmd = "/usr/bin/python3 -c \"$SCRIPT\" " + p.string();
    setenv("SCRIPT", script.c_str(), 1);
    FILE* out = popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buf[256];
    while (std::size_t n = fread(buf, 1, sizeof buf, out))
        text.append(buf, n);
    ASSERT_EQ(pclose(out), 0) << text;
    EXPECT_EQ(text,
              "Carter|Cy||True|call after noon\n"
              "Baker|Bo||None|\n"
              "Dunn|Di|555 0101|True|second floor, ring twice\n"
              "deleted 1 ['Archer']\n");
}

TEST_F(RecordStore, ANoteThatCannotBeReadGivesStringThirtyNineAndNoText) {
    EXPECT_EQ(tv::CloseContactFile(), 0);
    fs::resize_file(file("TELVORA.DBT"), 512);  // the header only: record 1's note is gone
    ASSERT_TRUE(open(p));
    QByteArray text = "stale";
    EXPECT_NE(tv::ReadNote(1, text), 0);
    EXPECT_EQ(text, "");
    ASSERT_EQ(boxTexts(), std::vector<QString>{S(39)});
    EXPECT_EQ(ui.boxes[0].caption, S(45));
    EXPECT_EQ(ui.boxes[0].flags, unsigned(ui::MB_OK));
    // A record without a note still reads as an empty one.
    EXPECT_EQ(tv::ReadNote(2, text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(ui.boxes.size(), 1u);
}

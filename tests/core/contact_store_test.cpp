// The contact store on its own, without the application object: every operation on a
// real contact file, and every write path failing for real (another process holding the
// record, the file turning read-only under the open handle, the disk full), each time
// with the file as it was and no later move writing the refused change.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/app.h"
#include "core/contact_schema.h"
#include "core/contact_store.h"
#include "tests/core/contact_fixture.h"
#include "tests/core/peer_process.h"
#include "tests/support/frozen_files.h"
#include "tests/support/test_env.h"

using namespace testenv;
namespace fs = std::filesystem;

namespace {

const std::vector<Fields> kThree = {
    {{"LNAME", "Carter"}, {"FNAME", "Cy"}, {"MEMO", "call after noon"}, {"ISMEMO", "T"}},
    {{"LNAME", "Archer"}, {"FNAME", "Ann"}},
    {{"LNAME", "Baker"}, {"FNAME", "Bo"}},
};

// The bytes of a file, to show that a refused write left it as it was.
std::string bytes(const fs::path& p) {
    std::string s;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, f))
            s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

// While it exists, this process can write no byte past the size of the smallest of
// `files`: the disk is full for every write that would grow them (and for the writes
// beyond that offset).
class DiskFull {
  public:
    explicit DiskFull(const std::vector<fs::path>& files) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlim_t smallest = RLIM_INFINITY;
        for (const fs::path& f : files)
            smallest = std::min<rlim_t>(smallest, fs::file_size(f));
        rlimit full = saved_;
        full.rlim_cur = smallest;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~DiskFull() { setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_{};
};

tv::ContactRecord named(const char* lname) {
    tv::ContactRecord r;
    tv::SetMember(r.LNAME, lname);
    tv::SetMember(r.PHONE, "555 0199");
    return r;
}

}  // namespace

class ContactStoreTest : public ::testing::Test {
  protected:
    fs::path dir = testDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::path dbf = dir / "TELVORA.DBF";
    fs::path dbt = dir / "TELVORA.DBT";
    fs::path mdx = dir / "TELVORA.MDX";
    tv::ContactStore store;

    void SetUp() override {
        ASSERT_FALSE(tv::App::exists());  // the store needs no application object
        fs::create_directories(dir);
        MakeContactFile(dbf, kThree);
        openStore(false);
    }
    void TearDown() override { (void)store.close(); }
    void openStore(bool readOnly) {
        (void)store.close();
        db::D4INIT(store.code());
        store.code().readOnly = readOnly ? 1 : 0;
        ASSERT_EQ(store.open(dbf.string()), 0) << store.lastErrorText();
        db::D4TAG_SELECT(store.data(), db::D4TAG(store.data(), "NAME_T"));
    }
    // The three files' bytes, compared as one text (a mismatch prints only the sizes).
    std::string all() const { return bytes(dbf) + bytes(dbt) + bytes(mdx); }
    static ::testing::AssertionResult same(const std::string& a, const std::string& b) {
        if (a == b)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the files changed: " << a.size() << " bytes before, " << b.size() << " after";
    }
};

TEST_F(ContactStoreTest, EveryOperationOnARealFile) {
    EXPECT_EQ(store.CountContacts(), 3u);
    EXPECT_EQ(store.statusText(), QStringLiteral("Total number of records. 3"));

    tv::ContactRecord r;
    ASSERT_EQ(store.ReadContact(1, r), 0);  // stands on the record with a note
    EXPECT_STREQ(r.LNAME, "Carter");
    long recno = 0;
    ASSERT_EQ(store.AppendContact(named("Dunn"), recno), 0);
    EXPECT_EQ(recno, 4);
    QByteArray note = "stale";
    ASSERT_EQ(store.ReadNote(4, note), 0);
    EXPECT_EQ(note, "");  // the appended record did not take record 1's note
    ASSERT_EQ(store.WriteNote(4, "ring twice"), 0);
    ASSERT_EQ(store.ReadNote(4, note), 0);
    EXPECT_EQ(note, "ring twice");

    r = named("Evans");
    ASSERT_EQ(store.WriteContact(2, r), 0);
    ASSERT_EQ(store.DeleteContact(3), 0);
    EXPECT_EQ(RecordsInOrder(dbf, "NAME_T"), (std::vector<long>{1, 4, 2}));
    EXPECT_EQ(RecordsInOrder(dbf, "DELETED_T"), (std::vector<long>{3}));
    ASSERT_EQ(store.RecallContact(3), 0);
    EXPECT_EQ(RecordsInOrder(dbf, "NAME_T"), (std::vector<long>{3, 1, 4, 2}));
    EXPECT_EQ(store.WriteContact(9, r), db::r4eof);  // refused: nothing written anywhere
    EXPECT_EQ(store.DeleteContact(9), db::r4eof);

    ASSERT_EQ(store.DeleteContact(1), 0);
    EXPECT_EQ(store.CountContacts(), 4u);  // deleted records count until packed
    ASSERT_EQ(store.PackContacts(), 0);
    EXPECT_EQ(store.CountContacts(), 3u);
    ASSERT_EQ(store.ReadNote(3, note), 0);  // record 4 moved up to 3 with its note
    EXPECT_EQ(note, "ring twice");
    EXPECT_FALSE(tv::App::exists());
}

TEST_F(ContactStoreTest, NoOpenTableAnswersBadArgumentForEveryCall) {
    ASSERT_EQ(store.close(), 0);
    tv::ContactRecord r;
    long recno = 7;
    QByteArray note;
    EXPECT_EQ(store.AppendContact(r, recno), db::e4parm);
    EXPECT_EQ(recno, 0);
    EXPECT_EQ(store.ReadContact(1, r), db::e4parm);
    EXPECT_EQ(store.WriteContact(1, r), db::e4parm);
    EXPECT_EQ(store.DeleteContact(1), db::e4parm);
    EXPECT_EQ(store.RecallContact(1), db::e4parm);
    EXPECT_EQ(store.ReadNote(1, note), db::e4parm);
    EXPECT_EQ(store.WriteNote(1, "x"), db::e4parm);
    EXPECT_EQ(store.LockRecord(1), db::e4parm);
    EXPECT_EQ(store.PackContacts(), db::e4parm);
    EXPECT_EQ(store.CountContacts(), 0u);
}

// Each write path, in the order a user meets them.
struct WritePath {
    const char* name;
    std::function<int(tv::ContactStore&)> write;
};

const WritePath kWrites[] = {
    {"append",
     [](tv::ContactStore& s) {
         long recno = 0;
         const int rc = s.AppendContact(named("Dunn"), recno);
         EXPECT_EQ(recno, rc == 0 ? 4 : 0);
         return rc;
     }},
    {"assign", [](tv::ContactStore& s) { return s.WriteContact(2, named("Evans")); }},
    {"delete", [](tv::ContactStore& s) { return s.DeleteContact(2); }},
    {"recall",
     [](tv::ContactStore& s) {
         return s.RecallContact(2);  // record 2 is marked deleted first, see below
     }},
    {"note",
     [](tv::ContactStore& s) { return s.WriteNote(2, "a note long enough to need a block"); }},
};

// After a refused write the file is as it was, and moving about and closing (which writes
// whatever the buffer still holds) leaves it so.
TEST_F(ContactStoreTest, AWriteTheFileRefusesIsReportedAndNeverWrittenLater) {
    for (const WritePath& w : kWrites) {
        SCOPED_TRACE(w.name);
        if (std::string(w.name) == "recall") {
            ASSERT_EQ(store.DeleteContact(2), 0);
        }
        const std::string before = all();
        FrozenFiles frozen({dbf, dbt, mdx});
        if (!frozen.frozen())
            openStore(true);  // where files cannot be frozen: a file only readable
        EXPECT_NE(w.write(store), 0);
        tv::ContactRecord r;
        EXPECT_EQ(store.ReadContact(1, r), 0);  // the handle still moves
        EXPECT_EQ(store.ReadContact(3, r), 0);
        frozen.thaw();
        ASSERT_EQ(store.close(), 0);
        EXPECT_TRUE(same(before, all()));
        openStore(false);
    }
}

TEST_F(ContactStoreTest, ARecordAnotherProcessHoldsIsRefusedAtOnce) {
    PeerProcess peer({"lock", dbf.string(), "2"});
    ASSERT_EQ(peer.readLine(), "locked");
    EXPECT_EQ(store.LockRecord(2), db::r4locked);
    for (const WritePath& w : kWrites) {
        if (std::string(w.name) == "append")
            continue;  // a held record does not stop an append
        SCOPED_TRACE(w.name);
        const std::string before = all();
        EXPECT_EQ(w.write(store), db::r4locked);
        tv::ContactRecord r;
        EXPECT_EQ(store.ReadContact(1, r), 0);
        EXPECT_TRUE(same(before, all()));
    }
    EXPECT_EQ(store.PackContacts(), db::r4locked);
    peer.send("unlock");
    ASSERT_EQ(peer.readLine(), "unlocked");
    // Once the peer lets go, the record is ours to change; nothing refused earlier appears.
    ASSERT_EQ(store.DeleteContact(2), 0);
    ASSERT_EQ(store.close(), 0);
    EXPECT_EQ(RecordsInOrder(dbf, "NAME_T"), (std::vector<long>{3, 1}));
}

TEST_F(ContactStoreTest, ADiskWithoutRoomRefusesTheAppendAndTheNote) {
    {
        DiskFull full({dbf, dbt, mdx});
        long recno = 0;
        EXPECT_NE(store.AppendContact(named("Dunn"), recno), 0);
        EXPECT_EQ(recno, 0);
        EXPECT_NE(store.WriteNote(2, std::string(2000, 'n').c_str()), 0);
    }
    tv::ContactRecord r;
    EXPECT_EQ(store.ReadContact(3, r), 0);
    ASSERT_EQ(store.close(), 0);
    // The file still holds three records and opens; the index has no trace of the append.
    EXPECT_EQ(RecordsInOrder(dbf, "NAME_T"), (std::vector<long>{2, 3, 1}));
    openStore(false);
    EXPECT_EQ(store.CountContacts(), 3u);
    QByteArray note = "stale";
    ASSERT_EQ(store.ReadNote(2, note), 0);
    EXPECT_EQ(note, "");
}

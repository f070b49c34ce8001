// The call log file: its layout as tvdb, python3-dbfread and Perl XBase read it, the entry
// each kind of call leaves, notes that stay with their own entry while another process
// appends, opening that never destroys a log, and a flush refused while another station
// has the log open.
#include <nlohmann/json.hpp>

#include <QFile>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "calllog/call_log.h"
#include "calllog/call_log_schema.h"
#include "calllog/call_log_store.h"
#include "calllog/log_messages.h"
#include "engine/dbengine.h"
#include "tests/calllog/log_fixture.h"
#include "tests/support/test_env.h"

using namespace logtest;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Programs are looked up through the build path, so the tests run the tvdb built alongside them.
QString Tool(const char* name) {
    return QString::fromStdString(testenv::buildPath(name).string());
}

// Binary mode keeps every byte as given, line ends included. The stream is a temporary that closes
// at the end of the statement, so the file is complete before a program is started on it.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Expects one whole JSON document per line, which is how both reader scripts print a record. Empty
// lines are skipped; a malformed line makes json::parse throw, which fails the test.
std::vector<json> JsonLines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(json::parse(line));
    return out;
}

// replace_extension changes the path it is called on, so it works on a local copy of the log's
// path.
fs::path IndexPath() {
    fs::path p = LogPath();
    return p.replace_extension(".MDX");
}

class CallLogFile : public ::testing::Test {
  protected:
    // Removes the table, its index and its memo file together, so no test meets an index or notes
    // left by an earlier log. Removing a file that does not exist is no error. Tests that loop
    // over several cases also call this by hand.
    void SetUp() override {
        for (const char* ext : {".DBF", ".MDX", ".DBT"}) {
            fs::path p = LogPath();
            fs::remove(p.replace_extension(ext));
        }
    }
};

}  // namespace

TEST_F(CallLogFile, ANewLogHasFifteenFieldsAndFourLiveTags) {
    LogAll({Call("Smith", "19951231", "09:05:03", "1:02", "first")});
    ProgramRun info = RunProgram(Tool("tvdb"), {"info", QString::fromStdString(LogPath())});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    json j = json::parse(info.out);
    // The count has to hold before the loop: indexing a non-const JSON array past its end would
    // add null elements instead of failing.
    ASSERT_EQ(j["fields"].size(), 15u);
    const db::Field4Info* want = tv::LogFields();
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(j["fields"][i]["name"], want[i].name);
        // The schema holds the type as a single char, while the JSON holds a string, so the char
        // is made into a one-letter string before comparing.
        EXPECT_EQ(j["fields"][i]["type"], std::string(1, want[i].type));
        EXPECT_EQ(j["fields"][i]["length"], want[i].len);
    }
    EXPECT_TRUE(j["memo"].get<bool>());
    struct Tag {
        const char* name;
        const char* key;
        bool descending;
    };
    // The date and time are fixed-width text with the largest unit first, so comparing the joined
    // key as text is comparing by time: "1995123109:05:03" sorts before "1996010210:00:00". The
    // descending order then puts the latest call first.
    const Tag tags[] = {{"DATE_T", "UPPER(CALL_DATE+CALL_TIME)", true},
                        {"TIME_T", "UPPER(CALL_TIME)", true},
                        {"NAME_T", "UPPER(CALL_LNAME+CALL_FNAME)", false},
                        {"COMPA_T", "UPPER(CALL_COMPA)", false}};
    ASSERT_EQ(j["tags"].size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(tags[i].name);
        EXPECT_EQ(j["tags"][i]["name"], tags[i].name);
        EXPECT_EQ(j["tags"][i]["key"], tags[i].key);
        // All four tags carry the same filter, which is what takes a deleted entry out of each of
        // them while its record stays in the table.
        EXPECT_EQ(j["tags"][i]["filter"], ".NOT. DELETED()");
        EXPECT_EQ(j["tags"][i]["descending"].get<bool>(), tags[i].descending);
    }
}

TEST_F(CallLogFile, PeersReadTheEntriesAndTheirNotes) {
    // The two entries cover the awkward content: a note with a CR LF inside it, then a name with a
    // byte above 127 (0xFC is u-umlaut in cp1252) and no note at all.
    LogAll({Call("Smith", "19951231", "09:05:03", "1:02", "ring back\r\nafter lunch"),
            Call("M\xFCller", "19960102", "10:00:00", "", "")});
    const std::string py = testenv::testDir() / "read.py";
    Write(py,
          "import sys, json, dbfread\n"
          "t = dbfread.DBF(sys.argv[1], encoding='cp1252', load=True)\n"
          "for r in t.records: print(json.dumps(dict(r)))\n");
    ProgramRun dbf = RunProgram(QStringLiteral("/usr/bin/python3"),
                                {QString::fromStdString(py), QString::fromStdString(LogPath())});
    ASSERT_EQ(dbf.exitCode, 0) << dbf.err;
    const std::string pl = testenv::testDir() / "read.pl";
    Write(pl,
          "use XBase; use JSON::PP; use Encode;\n"
          "my $t = XBase->new($ARGV[0]) or die XBase->errstr;\n"
          "my @n = $t->field_names; my $js = JSON::PP->new->utf8->canonical;\n"
          "for my $i (0 .. $t->last_record) { my ($del, @v) = $t->get_record($i); my %o;\n"
          "  for my $k (0 .. $#n) { $o{$n[$k]} = defined $v[$k] ? decode('cp1252', \"$v[$k]\") "
          ": undef; }\n"
          "  print $js->encode(\\%o), \"\\n\"; }\n");
    ProgramRun xb = RunProgram(QStringLiteral("perl"),
                               {QString::fromStdString(pl), QString::fromStdString(LogPath())});
    ASSERT_EQ(xb.exitCode, 0) << xb.err;
    // Both scripts print one object per record keyed by field name, so the same checks serve the
    // two readers.
    for (const ProgramRun* r : {&dbf, &xb}) {
        std::vector<json> rows = JsonLines(r->out);
        ASSERT_EQ(rows.size(), 2u) << r->out;
        EXPECT_EQ(rows[0]["CALL_DATE"], "19951231");
        EXPECT_EQ(rows[0]["CALL_TIME"], "09:05:03");
        // Only the start of the name is compared, so blanks padding the field to its width do not
        // matter.
        EXPECT_EQ(rows[0]["CALL_LNAME"].get<std::string>().substr(0, 5), "Smith");
        EXPECT_EQ(rows[0]["CALL_MEMO"], "ring back\r\nafter lunch");
        // The length is counted in UTF-8 bytes: the u-umlaut takes two, so the six letters make
        // seven.
        EXPECT_EQ(rows[1]["CALL_LNAME"].get<std::string>().substr(0, 7), "M\u00fcller");
        // An entry without a note may come back as null or as an empty string, depending on the
        // reader; either is accepted.
        EXPECT_TRUE(rows[1]["CALL_MEMO"].is_null() || rows[1]["CALL_MEMO"] == "") << rows[1];
    }
}

TEST_F(CallLogFile, EachKindOfCallLeavesItsEntry) {
    struct Case {
        tv::CallMode mode;
        const char* lname;
        const char* fname;
        const char* company;
        const char* recno;
    };
    const Case cases[] = {
        {tv::CallMode::Record, "Smith", "Anna", "Acme", "42"},
        {tv::CallMode::Manual, "Manual Dial", "", "", ""},
        {tv::CallMode::Clipboard, "Clipboard Dial", "", "", ""},
    };
    // Every entry is filled with the same contact, number and note, and only the mode differs, so
    // any difference between the logged names, companies and record numbers comes from the mode.
    for (const Case& c : cases) {
        tv::CallEntry e;
        e.mode = c.mode;
        // Names of the current contact are not logged for manual and clipboard calls.
        e.lastName = "Smith";
        e.firstName = "Anna";
        e.company = "Acme";
        e.recno = 42;
        e.number = "555 0100";
        e.connectTime = "";
        e.note = std::string(3000, 'n');  // cut to 2,048
        tv::StampCallEnd(e, QDateTime(QDate(1995, 12, 31), QTime(9, 5, 3)));
        ASSERT_EQ(tv::LogCall(e), 0);
    }
    std::vector<StoredCall> log = ReadLog();
    ASSERT_EQ(log.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].lname);
        EXPECT_EQ(log[i].date, "19951231");
        EXPECT_EQ(log[i].time, "09:05:03");
        EXPECT_EQ(log[i].lname, cases[i].lname);
        EXPECT_EQ(log[i].fname, cases[i].fname);
        EXPECT_EQ(log[i].company, cases[i].company);
        // Leading blanks are stripped before comparing, so "   42" counts as "42". An all-blank
        // field is handled first, because find_first_not_of then gives npos and substr would throw
        // on it.
        EXPECT_EQ(log[i].recnoField.find_first_not_of(' ') == std::string::npos
                      ? std::string()
                      : log[i].recnoField.substr(log[i].recnoField.find_first_not_of(' ')),
                  cases[i].recno);
        EXPECT_EQ(log[i].phone, "555 0100");
        EXPECT_EQ(log[i].connect, "");
        EXPECT_EQ(log[i].memo, std::string(tv::kCallNoteMax, 'n'));
    }
}

TEST_F(CallLogFile, OneClockReadingStampsTheCall) {
    tv::CallEntry e;
    // The last millisecond of a year shows that the fraction is dropped: rounding up would give
    // 00:00:00, which belongs to the next day and the next year.
    tv::StampCallEnd(e, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)));
    EXPECT_EQ(e.date, "19991231");
    EXPECT_EQ(e.time, "23:59:59");
}

// Each entry's note names its own number: with both stations appending at once, a note
// written after the append onto "the last record" would land on the other's entry.
TEST_F(CallLogFile, NotesStayWithTheirOwnEntriesWhileAnotherStationAppends) {
    LogAll({Call("First", "20260101", "08:00:00")});  // the log exists before both start
    Peer peer({"append", QString::fromStdString(LogPath()), "300", "peer"});
    for (int i = 1; i <= 300; ++i) {
        tv::CallEntry e;
        e.mode = tv::CallMode::Clipboard;
        e.number = "ours-" + std::to_string(i);
        e.note = "note of " + e.number;
        tv::StampCallEnd(e);
        ASSERT_EQ(tv::LogCall(e), 0);
    }
    // Waiting for the peer's last line and its exit before reading makes sure all of its appends
    // are in the file. The total is then 1 + 300 + 300 = 601.
    EXPECT_EQ(peer.line(), "done");
    EXPECT_EQ(peer.finish(), 0);
    std::vector<StoredCall> log = ReadLog();
    ASSERT_EQ(log.size(), 601u);
    int ours = 0, theirs = 0;
    // Starts at 1 because record 0 is the entry that created the log, whose note does not follow
    // the "note of" pattern.
    for (size_t i = 1; i < log.size(); ++i) {
        EXPECT_EQ(log[i].memo, "note of " + log[i].phone) << "entry " << log[i].recno;
        (log[i].phone.rfind("ours-", 0) == 0 ? ours : theirs)++;
    }
    EXPECT_EQ(ours, 300);
    EXPECT_EQ(theirs, 300);
}

TEST_F(CallLogFile, ADamagedOrMissingIndexIsRebuiltWithTheCallsKept) {
    struct Damage {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and can sit in
        // the table.
        void (*apply)(const fs::path&);
    };
    const Damage damages[] = {
        {"missing", [](const fs::path& mdx) { fs::remove(mdx); }},
        {"truncated", [](const fs::path& mdx) { fs::resize_file(mdx, 700); }},
        {"overwritten",
         [](const fs::path& mdx) {
             // Opening for both reading and writing keeps the existing content; with out alone the
             // file would be emptied first. Only the first 4,096 bytes are replaced.
             std::fstream f(mdx, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(0);
             f << std::string(4096, '\x5A');
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // The fixture runs SetUp once per test, not per case, so it is repeated here; otherwise a
        // case would start with the calls of the one before it.
        SetUp();
        LogAll({Call("Adams", "20260101", "08:00:00", "0:10", "a"),
                Call("Baker", "20260102", "08:00:00", "0:20", "b"),
                Call("Clark", "20260103", "08:00:00", "0:30", "c")});
        d.apply(IndexPath());
        tv::CallLogStore store;
        ASSERT_EQ(store.openLog(), 0) << store.errorText();
        EXPECT_TRUE(store.indexRebuilt());
        (void)store.close();
        // DATE_T is descending, so the rebuilt index gives the latest call, record 3, first.
        // ReadLog goes in file order instead, which is why element 1 is Baker with note "b".
        EXPECT_EQ(InTagOrder("DATE_T"), (std::vector<long>{3, 2, 1}));
        EXPECT_EQ(ReadLog().size(), 3u);
        EXPECT_EQ(ReadLog()[1].memo, "b");
    }
}

TEST_F(CallLogFile, AFileThatIsNotALogIsLeftAsItIs) {
    struct Case {
        const char* what;
        void (*make)(const fs::path&);
        int code;  // 0: any failure
    };
    const Case cases[] = {
        {"another table",
         [](const fs::path& p) {
             // A valid table with one field and no tags: it opens as dBase but lacks the log's
             // fields, so it must be refused with its own code and not as a damaged file.
             db::Code4 c4;
             const db::Field4Info f[] = {{"LNAME", 'C', 31, 0}, {nullptr, 0, 0, 0}};
             db::Data4* d = db::D4CREATE(c4, p.string(), f, nullptr);
             ASSERT_NE(d, nullptr);
             db::D4APPEND_START(d, 0);
             db::F4ASSIGN(db::D4FIELD_J(d, 1), "keep me");
             ASSERT_EQ(db::D4APPEND(d), 0);
             // Closed before returning, so the table is completely written when its bytes are
             // taken for the comparison.
             db::D4CLOSE_ALL(c4);
         },
         tv::kNotCallLog},
        {"not dBase", [](const fs::path& p) { Write(p, std::string(600, 'x')); }, 0},
        {"empty", [](const fs::path& p) { Write(p, ""); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.make(LogPath());
        const std::string before = Bytes(LogPath());
        tv::CallLogStore store;
        const int rc = store.openLog();
        EXPECT_NE(rc, 0);
        if (c.code != 0) {
            EXPECT_EQ(rc, c.code);
        }
        // What the user is told names the file as left alone.
        EXPECT_TRUE(
            tv::LogFailureText(rc, store.errorText()).contains(QStringLiteral("left as it is")))
            << tv::LogFailureText(rc, store.errorText()).toStdString();
        // Logging a call opens the file on its own path, so it has to fail as well. The bytes are
        // compared only after both attempts.
        EXPECT_NE(tv::LogCall(Call("Smith", "20260101", "08:00:00")), 0);
        EXPECT_EQ(Bytes(LogPath()), before);
    }
}

TEST_F(CallLogFile, ALogHeldExclusivelyIsNotTouched) {
    LogAll({Call("Adams", "20260101", "08:00:00", "0:10", "a")});
    const std::string before = Bytes(LogPath());
    Peer peer({"hold", QString::fromStdString(LogPath()), "exclusive"});
    // The peer reports "open" once it holds the file; without waiting for that line the store
    // could open the log first.
    ASSERT_EQ(peer.line(), "open");
    tv::CallLogStore store;
    EXPECT_EQ(store.openLog(), db::r4locked);
    EXPECT_EQ(Bytes(LogPath()), before);
    peer.finish();
    // The same store object is used again: a refused opening must leave it able to open the log
    // once the peer has gone.
    EXPECT_EQ(store.openLog(), 0);
    EXPECT_EQ(store.Count(), 1u);
}

TEST_F(CallLogFile, FlushIsRefusedWhileAnotherStationHasTheLogOpen) {
    LogAll({Call("Adams", "20260101", "08:00:00", "0:10", "a"),
            Call("Baker", "20260102", "08:00:00", "0:20", "b")});
    tv::CallLogStore store;
    ASSERT_EQ(store.openLog(), 0);
    {
        // The inner block limits the peer's life, so the log is free again when the second flush
        // runs.
        Peer peer({"hold", QString::fromStdString(LogPath()), "shared"});
        ASSERT_EQ(peer.line(), "open");
        EXPECT_EQ(store.FlushLog(), db::r4locked);
        // A refused flush must change nothing: the store stays open with both calls counted, and a
        // separate reading still finds the entries and their notes.
        EXPECT_TRUE(store.isOpen());
        EXPECT_EQ(store.Count(), 2u);
        EXPECT_EQ(ReadLog().size(), 2u);
        EXPECT_EQ(ReadLog()[1].memo, "b");
    }
    EXPECT_EQ(store.FlushLog(), 0) << store.errorText();
    EXPECT_EQ(store.Count(), 0u);
    (void)store.close();
    // The table and the index are checked separately, since an emptied table with keys left in a
    // tag would point at records that no longer exist.
    EXPECT_TRUE(ReadLog().empty());
    EXPECT_TRUE(InTagOrder("DATE_T").empty());
}

TEST_F(CallLogFile, ADeletedEntryLeavesEveryTagButStaysInTheFile) {
    LogAll({Call("Adams", "20260101", "08:00:00"), Call("Baker", "20260102", "08:00:00")});
    tv::CallLogStore store;
    ASSERT_EQ(store.openLog(), 0);
    ASSERT_EQ(store.DeleteRecord(1), 0);
    (void)store.close();
    // Each tag is read because each has its own keys; one that kept record 1 would still list the
    // deleted call.
    for (const char* tag : {"DATE_T", "TIME_T", "NAME_T", "COMPA_T"})
        EXPECT_EQ(InTagOrder(tag), (std::vector<long>{2})) << tag;
    std::vector<StoredCall> log = ReadLog();
    ASSERT_EQ(log.size(), 2u);
    // Deleting only marks the record, so Baker keeps record number 2 and the file still holds two
    // entries.
    EXPECT_TRUE(log[0].deleted);
}

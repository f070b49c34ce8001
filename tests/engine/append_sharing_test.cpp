// Single appends of several real processes at once, as users of one office append to their
// shared contact file: every returned append is in the file once, the tags list exactly the
// records (tvdb check compares them with a fresh build), the file ends at its end marker once
// everyone has closed it, and python3-dbfread and Perl XBase read the same records. Appends
// go through a writable mapping of the file's end, which grows the file ahead by zeros: an
// appender killed with SIGKILL leaves them past the end marker, where no reader looks, and
// the next appender's close cuts them off. Where the file may not grow by the zeros (a size
// limit, a full disk) an append that still fits is written as before, and one that does not
// fits nowhere and is refused.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/dbengine.h"
#include "tests/engine/contact_fixture.h"
#include "tests/engine/peer_process.h"
#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using namespace enginetest;
namespace fs = std::filesystem;

namespace {

const char* kPython = "/usr/bin/python3";

// One JSON line per live record: the named fields' texts, in file order.
const char* kDbfreadFields = R"(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1252', load=True)
for r in t.records:
    print(json.dumps([r[k] for k in sys.argv[2:]]))
)";

const char* kXBaseFields = R"(
use XBase; use JSON::PP;
my ($file, @names) = @ARGV;
my $t = XBase->new($file) or die XBase->errstr;
for my $i (0 .. $t->last_record) {
    my %r = $t->get_record_as_hash($i);
    next if $r{_DELETED};
    my @v = map { my $x = $r{$_}; $x =~ s/\s+$// if defined $x; $x } @names;
    print JSON::PP->new->encode(\@v), "\n";
}
)";

// The texts of `field` of every live record as a peer program reads them.
std::vector<std::string> peerColumn(const std::string& interpreter, const char* script,
                                    const std::string& name, const std::string& path,
                                    const std::string& field) {
    writeFile(tempPath(name), script);
    auto r = run(interpreter + " " + shellQuote(tempPath(name).string()) + " " + shellQuote(path) +
                 " " + field);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> out;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        const auto v = nlohmann::json::parse(line);
        out.push_back(v.at(0).is_null() ? "" : v.at(0).get<std::string>());
    }
    return out;
}

uint64_t exactSize(const std::string& path) {
    db::Code4 c4;
    c4.readOnly = 1;
    c4.autoOpen = 0;
    db::Data4* d = db::D4OPEN(c4, path);
    EXPECT_NE(d, nullptr) << db::E4TEXT(c4);
    const uint64_t end = d ? uint64_t(db::D4RECORD_POSITION(d, db::D4RECCOUNT(d) + 1)) + 1 : 0;
    db::D4CLOSE_ALL(c4);
    return end;
}

struct SharingCase {
    const char* name;
    int processes;
    int appendsEach;
    long before;  // contacts the file holds (tags built by a rebuild) before the appends
};

class AppendersAtOnce : public ::testing::TestWithParam<SharingCase> {};

TEST_P(AppendersAtOnce, EveryAppendIsThereOnceTheTagsAgreeAndTheFileEndsAtItsMarker) {
    const SharingCase& c = GetParam();
    const std::string path = tempPath(std::string(c.name) + ".dbf").string();
    std::set<std::string> names;
    {
        db::Code4 c4;
        db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), tv::ContactTags());
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        contactfix::Rng rng(7);
        for (long i = 0; i < c.before; ++i) {
            const std::string fname = "b" + std::to_string(i);
            ASSERT_EQ(contactfix::appendContact(d, rng, rng.word(3, 12), fname), 0);
            names.insert(fname);
        }
        if (c.before > 0) {
            ASSERT_EQ(db::I4CREATE(d, nullptr, tv::ContactTags()), 0) << db::E4TEXT(c4);
        }
        ASSERT_EQ(db::D4CLOSE(d), 0);
    }
    const std::string worker = testenv::buildPath("index_worker").string();
    std::string script;
    for (int i = 1; i <= c.processes; ++i) {
        const std::string log = tempPath(std::string(c.name) + std::to_string(i) + ".log");
        script += "(" + shellQuote(worker) + " appends " + shellQuote(path) + " " +
                  std::to_string(i) + " " + std::to_string(c.appendsEach) + " > " +
                  shellQuote(log) + "; echo \"exit " + std::to_string(i) + " $?\") & ";
    }
    auto r = run(script + "wait");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::map<long, std::string> appended;  // recno -> FNAME, from every worker's log
    for (int i = 1; i <= c.processes; ++i) {
        EXPECT_NE(r.out.find("exit " + std::to_string(i) + " 0"), std::string::npos) << r.out;
        std::istringstream in(readFile(tempPath(std::string(c.name) + std::to_string(i) + ".log")));
        std::string op, fname;
        long recno = 0;
        while (in >> op >> recno >> fname) {
            ASSERT_EQ(op, "A") << recno << " " << fname;
            EXPECT_TRUE(appended.emplace(recno, fname).second) << "record " << recno << " twice";
            names.insert(fname);
        }
    }
    ASSERT_EQ(appended.size(), size_t(c.processes) * size_t(c.appendsEach));

    {
        db::Code4 c4;
        db::Data4* d = db::D4OPEN(c4, path);
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        ASSERT_EQ(db::D4RECCOUNT(d), c.before + long(appended.size()));
        for (const auto& [recno, fname] : appended) {
            ASSERT_GT(recno, c.before);
            ASSERT_EQ(db::D4GO(d, recno), 0);
            ASSERT_EQ(fieldText(d, "FNAME"), fname) << recno;
        }
        db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
        EXPECT_EQ(long(contactfix::walk(d).size()), db::D4RECCOUNT(d));
        db::D4CLOSE(d);
    }
    auto check = run(testenv::buildPath("tvdb").string() + " check " + shellQuote(path));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    // Everyone has closed it: no zeros of the appends are left behind the end marker.
    EXPECT_EQ(fs::file_size(path), exactSize(path));
    EXPECT_EQ(readFile(path).back(), '\x1A');

    for (const auto& column : {peerColumn(kPython, kDbfreadFields, "fields.py", path, "FNAME"),
                               peerColumn("perl", kXBaseFields, "fields.pl", path, "FNAME")}) {
        EXPECT_EQ(std::set<std::string>(column.begin(), column.end()), names);
        EXPECT_EQ(column.size(), names.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AppendersAtOnce,
                         ::testing::Values(SharingCase{"empty", 3, 700, 0},
                                           SharingCase{"rebuilt", 4, 300, 3000}),
                         [](const ::testing::TestParamInfo<SharingCase>& i) {
                             return std::string(i.param.name);
                         });

// Each close of an appender cuts the zeros its appends grew the file by, so the file shrinks
// under a handle being opened: the open reads a header of what is there, never fails. A small
// table (its whole file shorter than the first header read) while both processes open,
// append and close, as two stations logging calls do.
TEST(AppendSharing, OpensWhileAnotherProcessAppendsAndClosesReadTheHeaderThatIsThere) {
    const std::string path = makeStandardTable("visited.dbf", 0).string();
    const long theirs = 60;
    PeerProcess peer;
    std::atomic<bool> done{false};
    std::string answer;
    peer.send("visits " + path + " " + std::to_string(theirs));
    std::thread waiter([&] {
        answer = peer.read();
        done = true;
    });
    db::Code4 c4;
    long ours = 0;
    while (!done) {
        db::E4SET(c4, 0);
        db::Data4* d = db::D4OPEN(c4, path);
        if (!d) {
            ADD_FAILURE() << "open " << c4.errorCode << " " << db::E4TEXT(c4);
            break;
        }
        db::D4APPEND_START(d, 0);
        db::D4BLANK(d);
        db::F4ASSIGN(db::D4FIELD(d, "NAME"), "ours");
        const int rc = db::D4APPEND(d);
        EXPECT_EQ(rc, 0) << db::E4TEXT(c4);
        ours += rc == 0;
        ASSERT_EQ(db::D4CLOSE(d), 0) << db::E4TEXT(c4);
    }
    waiter.join();
    EXPECT_EQ(answer, "done");
    db::Data4* d = db::D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    EXPECT_EQ(db::D4RECCOUNT(d), theirs + ours);
    ASSERT_EQ(db::D4CLOSE(d), 0);
    EXPECT_EQ(fs::file_size(path), exactSize(path)) << "the last close cut the zeros";
}

TEST(AppendSharing, ZerosAKilledAppenderLeftAreReadByNoOneAndTheNextAppenderCutsThem) {
    const std::string path = makeStandardTable("killed.dbf", 0).string();
    std::map<long, std::string> acknowledged;
    {
        PeerProcess peer;
        ASSERT_EQ(peer.ask("open " + path), "rc 0");
        peer.send("appendloop 1000000");
        for (int i = 0; i < 300; ++i) {
            const std::string line = peer.read();
            ASSERT_EQ(line.rfind("added ", 0), 0u) << line;
            const size_t sp = line.find(' ', 6);
            acknowledged[std::stol(line.substr(6, sp - 6))] = line.substr(sp + 1);
        }
        peer.kill();
    }
    const uint64_t end = exactSize(path);
    ASSERT_GT(fs::file_size(path), end) << "the killed appender grew the file ahead";
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes[end - 1], '\x1A');
    EXPECT_EQ(bytes.find_first_not_of('\0', end), std::string::npos) << "only zeros past it";

    db::Code4 c4;
    db::Data4* d = db::D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    const long count = db::D4RECCOUNT(d);
    ASSERT_GE(count, long(acknowledged.size()));
    for (const auto& [recno, name] : acknowledged) {
        ASSERT_EQ(db::D4GO(d, recno), 0);
        ASSERT_EQ(fieldText(d, "NAME"), name) << recno;
    }
    EXPECT_EQ(db::D4GO(d, count + 1), db::r4eof) << "the zeros are no record";
    for (const auto& column : {peerColumn(kPython, kDbfreadFields, "names.py", path, "NAME"),
                               peerColumn("perl", kXBaseFields, "names.pl", path, "NAME")}) {
        ASSERT_EQ(long(column.size()), count);
        for (const auto& [recno, name] : acknowledged) {
            EXPECT_EQ(column[size_t(recno - 1)], name);
        }
    }
    auto check = run(testenv::buildPath("tvdb").string() + " check " + shellQuote(path));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    db::D4APPEND_START(d, 0);
    db::D4BLANK(d);
    db::F4ASSIGN(db::D4FIELD(d, "NAME"), "after");
    ASSERT_EQ(db::D4APPEND(d), 0) << db::E4TEXT(c4);
    const uint64_t width = db::D4RECORD_WIDTH(d);
    ASSERT_EQ(db::D4CLOSE(d), 0);
    EXPECT_EQ(fs::file_size(path), end + width) << "cut right after the new end marker";
    EXPECT_EQ(exactSize(path), end + width);
    EXPECT_EQ(readFile(path).back(), '\x1A');
}

// While it exists, this process can write no byte at or past `limit` (as a full disk).
class SizeLimit {
  public:
    explicit SizeLimit(rlim_t limit) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit l = saved_;
        l.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~SizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;

  private:
    rlimit saved_{};
};

struct LimitCase {
    const char* name;
    long roomPastTheRecord;  // bytes the limit leaves after the new record and its marker
    bool appended;
};

class AppendAtASizeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(AppendAtASizeLimit, AnAppendThatFitsIsWrittenAndOneThatDoesNotIsRefused) {
    const LimitCase& c = GetParam();
    const std::string path = makeStandardTable(std::string(c.name) + ".dbf", 3).string();
    db::Code4 c4;
    db::Data4* d = db::D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    const uint64_t end = uint64_t(db::D4RECORD_POSITION(d, 4)) + db::D4RECORD_WIDTH(d) + 1;
    ASSERT_EQ(fs::file_size(path), end - db::D4RECORD_WIDTH(d)) << "the file ends at its marker";
    db::D4APPEND_START(d, 0);
    db::D4BLANK(d);
    db::F4ASSIGN(db::D4FIELD(d, "NAME"), "limited");
    int rc = 0;
    {
        // Far less room than the zeros a grow writes ahead.
        SizeLimit limit(rlim_t(long(end) + c.roomPastTheRecord));
        rc = db::D4APPEND(d);
    }
    if (c.appended) {
        ASSERT_EQ(rc, 0) << db::E4TEXT(c4);
        EXPECT_EQ(db::D4RECCOUNT(d), 4);
    } else {
        EXPECT_EQ(rc, db::e4write) << "the failed write is told";
        EXPECT_EQ(db::D4RECCOUNT(d), 3) << "nothing counted";
    }
    ASSERT_EQ(db::D4CLOSE(d), 0);
    d = db::D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    ASSERT_EQ(db::D4RECCOUNT(d), c.appended ? 4 : 3);
    if (c.appended) {
        ASSERT_EQ(db::D4GO(d, 4), 0);
        EXPECT_EQ(fieldText(d, "NAME"), "limited");
    }
    ASSERT_EQ(db::D4GO(d, 3), 0);
    EXPECT_EQ(fieldText(d, "NAME"), "name3");
    db::D4CLOSE(d);
    if (c.appended) {
        EXPECT_EQ(fs::file_size(path), end) << "no zeros of the grow that stopped short";
    }
    auto check = run(testenv::buildPath("tvdb").string() + " check " + shellQuote(path));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

INSTANTIATE_TEST_SUITE_P(Limits, AppendAtASizeLimit,
                         ::testing::Values(LimitCase{"fits", 100, true},
                                           LimitCase{"exactly", 0, true},
                                           LimitCase{"short", -1, false}),
                         [](const ::testing::TestParamInfo<LimitCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace

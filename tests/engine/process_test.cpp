// Sharing between real processes: exclusive opens, record and file locks with one attempt and
// with waiting, coherence of records and counts, and appends surviving a SIGKILL.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/dbengine.h"
#include "tests/engine/peer_process.h"
#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using namespace db;
using namespace enginetest;

TEST(Processes, ExclusiveAndSharedOpensConflictAcrossProcesses) {
    auto path = makeStandardTable("shared.dbf", 2).string();
    PeerProcess peer;
    ASSERT_EQ(peer.ask("open " + path), "rc 0");
    Code4 c4;
    c4.exclusive = 1;
    EXPECT_EQ(D4OPEN(c4, path), nullptr);
    EXPECT_EQ(E4SET(c4, 0), r4locked);
    ASSERT_EQ(peer.ask("close"), "rc 0");
    Data4* d = D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    EXPECT_EQ(peer.ask("open " + path), "rc 50");
    EXPECT_EQ(peer.ask("open " + path + " readonly"), "rc 50");
    EXPECT_EQ(peer.ask("open " + path + " exclusive"), "rc 50");
    D4CLOSE(d);
    EXPECT_EQ(peer.ask("open " + path + " readonly"), "rc 0");
}

TEST(Processes, RecordLocksWithOneAttemptReportAndWithWaitingAreGrantedOnRelease) {
    auto path = makeStandardTable("reclock.dbf", 3).string();
    PeerProcess peer;
    ASSERT_EQ(peer.ask("open " + path), "rc 0");
    ASSERT_EQ(peer.ask("lock 2"), "rc 0");
    Code4 c4;
    c4.lockAttempts = 1;
    Data4* d = D4OPEN(c4, path);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(D4LOCK(d, 2), r4locked);
    EXPECT_EQ(D4LOCK_ALL(d), r4locked);
    EXPECT_EQ(D4LOCK(d, 3), 0);
    ASSERT_EQ(peer.ask("unlock"), "rc 0");
    EXPECT_EQ(D4LOCK(d, 2), 0);

    // The peer waits (attempts -1) for record 3, which we hold; it gets it only after our
    // change is written and our locks are released, so it must see that change.
    ASSERT_EQ(peer.ask("attempts -1"), "ok");
    peer.send("lock 3");
    ASSERT_EQ(D4GO(d, 3), 0);
    F4ASSIGN(D4FIELD(d, "NAME"), "set before release");
    ASSERT_EQ(D4FLUSH(d), 0);
    ASSERT_EQ(D4UNLOCK(d), 0);
    EXPECT_EQ(peer.read(), "rc 0");
    EXPECT_EQ(peer.ask("go 3"), "rc 0");
    EXPECT_EQ(peer.ask("get NAME"), "val set before release");
    EXPECT_EQ(D4LOCK(d, 3), r4locked);
}

TEST(Processes, FileLockBlocksOtherLockersAndAppendersUntilReleased) {
    auto path = makeStandardTable("filelock.dbf", 2).string();
    Code4 c4;
    Data4* d = D4OPEN(c4, path);
    ASSERT_EQ(D4LOCK_ALL(d), 0);
    PeerProcess peer;
    ASSERT_EQ(peer.ask("open " + path), "rc 0");
    ASSERT_EQ(peer.ask("attempts 1"), "ok");
    EXPECT_EQ(peer.ask("lock 1"), "rc 50");
    EXPECT_EQ(peer.ask("lockall"), "rc 50");
    EXPECT_EQ(peer.ask("append NAME=early"), "rc 50 0");

    ASSERT_EQ(peer.ask("attempts -1"), "ok");
    peer.send("append NAME=waited");
    D4APPEND_START(d, 0);
    D4BLANK(d);
    F4ASSIGN(D4FIELD(d, "NAME"), "ours");
    ASSERT_EQ(D4APPEND(d), 0);
    ASSERT_EQ(D4UNLOCK(d), 0);
    // The waiting append lands after ours.
    EXPECT_EQ(peer.read(), "rc 0 4");
    EXPECT_EQ(D4RECCOUNT(d), 4);
    ASSERT_EQ(D4GO(d, 4), 0);
    EXPECT_EQ(fieldText(d, "NAME"), "waited");
}

TEST(Processes, AnotherProcessesAppendsChangesAndDeletesAreSeenAtTheNextRead) {
    auto path = makeStandardTable("coherent.dbf", 2).string();
    Code4 c4;
    Data4* d = D4OPEN(c4, path);
    D4OPT_START(c4);
    D4OPTIMIZE(d, 1);
    ASSERT_EQ(D4TOP(d), 0);
    PeerProcess peer;
    ASSERT_EQ(peer.ask("open " + path), "rc 0");
    EXPECT_EQ(peer.ask("append NAME=fromPeer NOTE=peer-note"), "rc 0 3");
    EXPECT_EQ(D4RECCOUNT(d), 3);
    ASSERT_EQ(D4SKIP(d, 2), 0);
    EXPECT_EQ(fieldText(d, "NAME"), "fromPeer");
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "peer-note");

    ASSERT_EQ(peer.ask("go 1"), "rc 0");
    ASSERT_EQ(peer.ask("assign NAME renamed"), "ok");
    ASSERT_EQ(peer.ask("memo NOTE changed memo"), "ok");
    ASSERT_EQ(peer.ask("flush"), "rc 0");
    ASSERT_EQ(D4GO(d, 1), 0);
    EXPECT_EQ(fieldText(d, "NAME"), "renamed");
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "changed memo");

    // And the other way round.
    F4ASSIGN(D4FIELD(d, "NAME"), "ours now");
    ASSERT_EQ(D4FLUSH(d), 0);
    ASSERT_EQ(peer.ask("go 1"), "rc 0");
    EXPECT_EQ(peer.ask("get NAME"), "val ours now");
}

// Every append stamps the header with the day it was made, also in a program that keeps
// running across midnight. The peer's clock (faketime, 600 times as fast, in UTC) starts at
// 23:00 and passes midnight six real seconds later.
TEST(Processes, AppendsStampTheDayTheyAreMadeAcrossMidnight) {
    auto path = makeStandardTable("midnight.dbf", 0);
    auto headerDate = [&] {
        std::string b = readFile(path);
        char date[9];
        std::snprintf(date, sizeof date, "%04d%02d%02d", 1900 + uint8_t(b[1]), uint8_t(b[2]) % 100,
                      uint8_t(b[3]) % 100);
        return std::string(date);
    };
    // The sanitizer runtime need not come first once faketime is preloaded.
    PeerProcess peer({"env", "TZ=UTC0", "ASAN_OPTIONS=verify_asan_link_order=0", "faketime", "-f",
                      "@2026-03-01 23:00:00 x600"});
    ASSERT_EQ(peer.ask("open " + path.string()), "rc 0");
    ASSERT_EQ(peer.ask("append NAME=evening"), "rc 0 1");
    EXPECT_EQ(headerDate(), "20260301");
    std::this_thread::sleep_for(std::chrono::seconds(7));
    ASSERT_EQ(peer.ask("append NAME=morning"), "rc 0 2");
    EXPECT_EQ(headerDate(), "20260302");
    ASSERT_EQ(peer.ask("append NAME=later"), "rc 0 3");
    EXPECT_EQ(headerDate(), "20260302");
}

TEST(Processes, KilledAppenderLeavesEveryReturnedAppendIntact) {
    auto path = makeStandardTable("crash.dbf", 0).string();
    std::mt19937 rng(20240601);
    std::map<long, std::string> acknowledged;  // recno -> NAME the peer appended
    for (int round = 0; round < 15; ++round) {
        PeerProcess peer;
        ASSERT_EQ(peer.ask("open " + path), "rc 0");
        peer.send("appendloop 1000000");
        int k = int(rng() % 120);
        for (int i = 0; i < k; ++i) {
            std::string line = peer.read();
            ASSERT_EQ(line.rfind("added ", 0), 0u) << line;
            size_t sp = line.find(' ', 6);
            acknowledged[std::stol(line.substr(6, sp - 6))] = line.substr(sp + 1);
        }
        peer.kill();

        Code4 c4;
        Data4* d = D4OPEN(c4, path);
        ASSERT_NE(d, nullptr) << "round " << round << ": " << E4TEXT(c4);
        ASSERT_GE(D4RECCOUNT(d), long(acknowledged.size()));
        for (const auto& [recno, name] : acknowledged) {
            ASSERT_EQ(D4GO(d, recno), 0);
            ASSERT_EQ(fieldText(d, "NAME"), name) << "round " << round << " record " << recno;
            ASSERT_EQ(std::string(F4MEMO_STR(D4FIELD(d, "NOTE"))), name + " note");
        }
        D4CLOSE(d);
    }
    EXPECT_GT(acknowledged.size(), 100u);
    auto check = run(testenv::buildPath("tvdb").string() + " check " + shellQuote(path));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

// A pack killed at moments spread over its run: after the next open every live record is
// live exactly once (the open completes the batch the pack was moving), none is lost and no
// deleted one comes back.
TEST(Processes, KilledPackLeavesEveryLiveRecordOnceAndNoDeletedOne) {
    const long n = 30000;
    auto master = makeStandardTable("packmaster.dbf", int(n));
    {
        Code4 c4;
        Data4* d = D4OPEN(c4, master.string());
        for (long r = 1; r <= n; r += 3) {
            ASSERT_EQ(D4GO(d, r), 0);
            D4DELETE(d);
        }
        D4CLOSE(d);
    }
    // How long an undisturbed pack takes, to spread the kills over it.
    long wholeUs = 0;
    {
        auto copy = tempPath("packtimed.dbf");
        std::filesystem::copy_file(master, copy);
        std::filesystem::copy_file(tempPath("packmaster.dbt"), tempPath("packtimed.dbt"));
        PeerProcess peer;
        ASSERT_EQ(peer.ask("open " + copy.string()), "rc 0");
        ASSERT_EQ(peer.ask("lockall"), "rc 0");
        auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(peer.ask("pack"), "rc 0");
        wholeUs = long(std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - t0)
                           .count());
    }
    std::mt19937 rng(99);
    for (int round = 0; round < 24; ++round) {
        auto copy = tempPath("pack" + std::to_string(round) + ".dbf");
        std::filesystem::copy_file(master, copy);
        std::filesystem::copy_file(tempPath("packmaster.dbt"),
                                   tempPath("pack" + std::to_string(round) + ".dbt"));
        {
            PeerProcess peer;
            ASSERT_EQ(peer.ask("open " + copy.string()), "rc 0");
            ASSERT_EQ(peer.ask("lockall"), "rc 0");
            peer.send("pack");
            usleep(useconds_t(rng() % uint32_t(wholeUs + 1000)));  // somewhere in the pack
            peer.kill();
        }
        Code4 c4;
        Data4* d = D4OPEN(c4, copy.string());
        ASSERT_NE(d, nullptr) << E4TEXT(c4);
        std::map<long, int> live;  // SEQ -> times seen live
        for (int rc = D4TOP(d); rc == 0; rc = D4SKIP(d, 1)) {
            if (!D4DELETED(d)) {
                ++live[std::stol(F4STR(D4FIELD(d, "SEQ")))];
            }
        }
        long duplicates = 0;
        for (long seq = 1; seq <= n; ++seq) {
            int seen = live.count(seq) ? live[seq] : 0;
            if (seq % 3 == 1) {
                ASSERT_EQ(seen, 0) << "round " << round << ": deleted record " << seq << " is live";
            } else {
                ASSERT_GE(seen, 1) << "round " << round << ": live record " << seq << " lost";
                duplicates += seen - 1;
            }
        }
        EXPECT_EQ(duplicates, 0) << "round " << round;
        D4CLOSE(d);
    }
}

// A killed process's write can stop short at a page boundary, as it does on tmpfs (where many
// systems keep /tmp): records that cross one must never come out made of two records. The
// files live on tmpfs when the system has it, since other file systems rarely cut a write.
TEST(Processes, KilledPackNeverLeavesARecordMadeOfTwo) {
    const long n = 10000;
    auto master = makeStandardTable("tornmaster.dbf", int(n));
    {
        Code4 c4;
        Data4* d = D4OPEN(c4, master.string());
        for (long r = 1; r <= n; r += 50) {  // long runs of live records: mostly big writes
            ASSERT_EQ(D4GO(d, r), 0);
            D4DELETE(d);
        }
        D4CLOSE(d);
    }
    std::filesystem::path dir = tempPath("torn");
    std::string shm = "/dev/shm/telvora-torn-XXXXXX";
    if (std::filesystem::is_directory("/dev/shm") && mkdtemp(shm.data())) {
        dir = shm;
    }
    std::filesystem::create_directories(dir);
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() { std::filesystem::remove_all(dir); }
    } cleanup{dir};
    auto copy = [&](const std::string& base) {
        std::filesystem::copy_file(master, dir / (base + ".dbf"));
        std::filesystem::copy_file(tempPath("tornmaster.dbt"), dir / (base + ".dbt"));
        return (dir / (base + ".dbf")).string();
    };
    // How long one pack takes here: the kills are spread over that time (nothing is asserted
    // about it).
    long packMicros = 1;
    {
        PeerProcess peer;
        ASSERT_EQ(peer.ask("open " + copy("timed")), "rc 0");
        ASSERT_EQ(peer.ask("lockall"), "rc 0");
        auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(peer.ask("pack"), "rc 0");
        packMicros = std::max<long>(1, long(std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::steady_clock::now() - t0)
                                                .count()));
    }
    std::mt19937 rng(31);
    for (int round = 0; round < 150; ++round) {
        std::string path = copy("torn" + std::to_string(round));
        {
            PeerProcess peer;
            ASSERT_EQ(peer.ask("open " + path), "rc 0");
            ASSERT_EQ(peer.ask("lockall"), "rc 0");
            peer.send("pack");
            usleep(useconds_t(rng() % unsigned(packMicros)));
            peer.kill();
        }
        Code4 c4;
        Data4* d = D4OPEN(c4, path);
        ASSERT_NE(d, nullptr) << E4TEXT(c4);
        for (int rc = D4TOP(d); rc == 0; rc = D4SKIP(d, 1)) {
            if (!D4DELETED(d)) {
                std::string seq = fieldText(d, "SEQ");
                ASSERT_EQ(fieldText(d, "NAME"), "name" + seq.substr(seq.find_first_not_of(' ')))
                    << "round " << round << ": record " << D4RECNO(d) << " is made of two";
            }
        }
        D4CLOSE(d);
        std::filesystem::remove(path);
        std::filesystem::remove(dir / ("torn" + std::to_string(round) + ".dbt"));
    }
}

TEST(Processes, KilledMemoCompressionLeavesEveryMemoWhole) {
    const int n = 3000;
    auto master = makeStandardTable("memomaster.dbf", n);
    {
        Code4 c4;
        Data4* d = D4OPEN(c4, master.string());
        for (long r = 1; r <= n; ++r) {
            ASSERT_EQ(D4GO(d, r), 0);
            for (int k = 0; k < 2; ++k) {  // leave dead blocks behind
                F4MEMO_ASSIGN(
                    D4FIELD(d, "NOTE"),
                    ("memo " + std::to_string(r) + std::string(size_t(r % 700), 'm')).c_str());
                ASSERT_EQ(D4FLUSH(d), 0);
            }
        }
        D4CLOSE(d);
    }
    std::mt19937 rng(5);
    for (int round = 0; round < 8; ++round) {
        std::string base = "memo" + std::to_string(round);
        std::filesystem::copy_file(master, tempPath(base + ".dbf"));
        std::filesystem::copy_file(tempPath("memomaster.dbt"), tempPath(base + ".dbt"));
        const std::string path = tempPath(base + ".dbf").string();
        {
            PeerProcess peer;
            ASSERT_EQ(peer.ask("open " + path + " exclusive"), "rc 0");
            peer.send("memocompress");
            usleep(useconds_t(rng() % 60000));
            peer.kill();
        }
        Code4 c4;
        Data4* d = D4OPEN(c4, path);
        ASSERT_NE(d, nullptr) << E4TEXT(c4);
        for (long r = 1; r <= n; ++r) {
            ASSERT_EQ(D4GO(d, r), 0);
            ASSERT_EQ(std::string(F4MEMO_STR(D4FIELD(d, "NOTE"))),
                      "memo " + std::to_string(r) + std::string(size_t(r % 700), 'm'))
                << "round " << round << " record " << r;
        }
        D4CLOSE(d);
        auto check = run(testenv::buildPath("tvdb").string() + " check " + shellQuote(path));
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
}

// tvdb check sees a consistent file: it leaves a file another user holds exclusively alone
// ("in use", not problems), waits for a user who has it locked whole, and never reports damage
// in a file another process is packing under the file lock.
TEST(Processes, CheckSaysInUseAndSeesNoDamageWhileAnotherProcessPacks) {
    const std::string tvdb = testenv::buildPath("tvdb").string();
    auto path = makeStandardTable("checked.dbf", 200);
    {
        PeerProcess peer;
        ASSERT_EQ(peer.ask("open " + path.string() + " exclusive"), "rc 0");
        auto r = run(tvdb + " check " + shellQuote(path.string()));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("problem"), std::string::npos) << r.out;
    }
    {
        PeerProcess peer;
        ASSERT_EQ(peer.ask("open " + path.string()), "rc 0");
        ASSERT_EQ(peer.ask("lockall"), "rc 0");
        auto t0 = std::chrono::steady_clock::now();
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            peer.ask("unlock");
        });
        auto r = run(tvdb + " check " + shellQuote(path.string()));
        release.join();
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1400));
    }
    const long n = 30000;
    auto master = makeStandardTable("checkpack.dbf", int(n));
    {
        Code4 c4;
        Data4* d = D4OPEN(c4, master.string());
        for (long r = 1; r <= n; r += 3) {
            ASSERT_EQ(D4GO(d, r), 0);
            D4DELETE(d);
        }
        D4CLOSE(d);
    }
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto copy = tempPath("checkpack" + std::to_string(round) + ".dbf");
        std::filesystem::copy_file(master, copy);
        std::filesystem::copy_file(tempPath("checkpack.dbt"),
                                   tempPath("checkpack" + std::to_string(round) + ".dbt"));
        PeerProcess peer;
        ASSERT_EQ(peer.ask("open " + copy.string()), "rc 0");
        ASSERT_EQ(peer.ask("lockall"), "rc 0");
        peer.send("pack");
        peer.send("unlock");  // at once after the pack
        usleep(useconds_t(2000 * round));
        auto r = run(tvdb + " check " + shellQuote(copy.string()));
        EXPECT_EQ(peer.read(), "rc 0");
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    }
}

// Records read through the shared mapping of the table: after every change another process
// makes (append, change, delete, pack) each read gives what a pread of the file gives at that
// moment; a table cut under the mapping (by a pack, or by a foreign program) answers end of
// file or an error, never a SIGBUS and never bytes the file does not hold; reads racing with
// another process's changes and packs never see bytes past the end of the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/cut_guard.h"
#include "engine/dbengine.h"
#include "engine/mapped_file.h"
#include "tests/engine/peer_process.h"
#include "tests/engine/test_util.h"

using namespace db;
using namespace enginetest;

namespace {

/// `n` bytes of the file at `pos` as a pread gives them now ("" past the end).
std::string fileBytes(const std::string& path, long pos, size_t n) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string s(n, '\0');
    ssize_t got = fd < 0 ? -1 : ::pread(fd, s.data(), n, pos);
    if (fd >= 0) {
        ::close(fd);
    }
    return got == ssize_t(n) ? s : std::string();
}

/// The record count in the file's header now.
long headerCount(const std::string& path) {
    std::string b = fileBytes(path, 4, 4);
    return b.size() == 4 ? long(uint8_t(b[0]) | uint8_t(b[1]) << 8 | uint8_t(b[2]) << 16 |
                                uint32_t(uint8_t(b[3])) << 24)
                         : -1;
}

/// A move that answered `rc` for record `asked` agrees with the file as it is now: on a
/// record, its bytes are the file's; at the end, the file has no record `asked`.
void expectAsFile(Data4* d, int rc, long asked, const std::string& path, const char* what) {
    SCOPED_TRACE(std::string(what) + " asked " + std::to_string(asked));
    const long count = headerCount(path);
    if (rc == 0) {
        ASSERT_LE(D4RECNO(d), count);
        const unsigned width = D4RECORD_WIDTH(d);
        EXPECT_EQ(std::string(D4RECORD(d), width),
                  fileBytes(path, D4RECORD_POSITION(d, D4RECNO(d)), width));
    } else {
        EXPECT_EQ(rc, r4eof);
        EXPECT_GT(asked, count);
    }
}

/// A record as a writer of this engine leaves it: a deleted flag, then no NUL byte (the
/// tests' texts have none; zeros are what a mapping shows past the end of the file).
void expectWholeRecord(Data4* d) {
    const char* r = D4RECORD(d);
    const unsigned width = D4RECORD_WIDTH(d);
    ASSERT_TRUE(r[0] == ' ' || r[0] == '*') << "record " << D4RECNO(d);
    EXPECT_EQ(std::memchr(r, '\0', width), nullptr) << "record " << D4RECNO(d);
}

}  // namespace

TEST(MappedReads, EveryReadIsWhatAPreadGivesAfterEachChangeOfAnotherProcess) {
    auto path = makeStandardTable("lockstep.dbf", 300).string();
    Code4 c4;
    Data4* d = D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    D4OPT_START(c4);
    D4OPTIMIZE(d, 1);  // has no effect while others may write: the reads go to the file
    PeerProcess peer;
    ASSERT_EQ(peer.ask("open " + path), "rc 0");
    std::mt19937 rng(17);
    long highest = D4RECCOUNT(d);  // counts this handle has seen: reads past a cut
    long held = highest;           // the count this handle knows (read before the change)
    ASSERT_EQ(D4TOP(d), 0);
    for (int step = 0; step < 160; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const long count = headerCount(path);
        const unsigned op = rng() % 10;
        if (op < 4 || count < 150) {
            ASSERT_EQ(peer.ask("append NAME=peer" + std::to_string(step)).rfind("rc 0 ", 0), 0u);
        } else if (op < 6) {
            const long k = 1 + long(rng() % unsigned(count));
            ASSERT_EQ(peer.ask("go " + std::to_string(k)), "rc 0");
            ASSERT_EQ(peer.ask("assign NAME changed" + std::to_string(step)), "ok");
            ASSERT_EQ(peer.ask("flush"), "rc 0");
        } else if (op < 8) {
            ASSERT_EQ(peer.ask("delete " + std::to_string(1 + long(rng() % unsigned(count)))),
                      "rc 0");
        } else {
            // Deleting most of the last 120 records and packing cuts whole pages off the file.
            for (long r = std::max(1L, count - 120); r <= count; ++r) {
                if (rng() % 5 != 0) {
                    ASSERT_EQ(peer.ask("delete " + std::to_string(r)), "rc 0");
                }
            }
            ASSERT_EQ(peer.ask("lockall"), "rc 0");
            ASSERT_EQ(peer.ask("pack"), "rc 0");
            ASSERT_EQ(peer.ask("unlock"), "rc 0");
        }
        // Reads after it: the last record this handle knows of (after a pack, in pages cut
        // from the file), a step from where the last read left us, and others.
        const long from = D4EOF(d) ? 0 : D4RECNO(d);
        expectAsFile(d, D4GO(d, held), held, path, "go to the known last");
        if (from > 0) {
            ASSERT_EQ(D4GO(d, from) == 0, from <= headerCount(path));
        }
        expectAsFile(d, D4SKIP(d, 1), from + 1, path, "skip");
        for (long k : {highest, 1 + long(rng() % unsigned(highest)), headerCount(path),
                       headerCount(path) + 1}) {
            expectAsFile(d, D4GO(d, k), k, path, "go");
        }
        expectAsFile(d, D4BOTTOM(d), headerCount(path), path, "bottom");
        expectAsFile(d, D4TOP(d), 1, path, "top");
        held = D4RECCOUNT(d);
        highest = std::max(highest, held);
    }
    D4CLOSE(d);
}

TEST(MappedReads, ATableCutByAForeignProgramAnswersAnErrorNeverACrash) {
    // 400 records of 58 bytes: the cut at record 100 leaves the records after it to the end
    // of that page in a page the file keeps (zeros through a mapping), the rest in pages the
    // file lost.
    struct Case {
        const char* name;
        int exclusive;
    };
    for (const Case& c : {Case{"shared", 0}, Case{"exclusive", 1}}) {
        SCOPED_TRACE(c.name);
        auto path = makeStandardTable(std::string("cut_") + c.name + ".dbf", 400).string();
        const std::string whole = readFile(path);
        Code4 c4;
        c4.exclusive = c.exclusive;
        Data4* d = D4OPEN(c4, path);
        ASSERT_NE(d, nullptr) << E4TEXT(c4);
        // A walk over every record: the handle reads through the mapping after it.
        long seen = 0;
        for (int rc = D4TOP(d); rc == 0; rc = D4SKIP(d, 1)) {
            ++seen;
        }
        ASSERT_EQ(seen, 400);
        const long cut = D4RECORD_POSITION(d, 100);
        ASSERT_EQ(::truncate(path.c_str(), cut), 0);
        for (long k : {1L, 99L, 100L, 101L, 120L, 131L, 250L, 400L}) {
            SCOPED_TRACE(k);
            const int rc = D4GO(d, k);
            if (k < 100) {
                ASSERT_EQ(rc, 0) << E4TEXT(c4);
                expectAsFile(d, rc, k, path, "kept");
            } else {
                EXPECT_LT(rc, 0);  // the header still counts it: the file is damaged
                E4SET(c4, 0);
            }
        }
        // With its bytes back the file reads as before.
        writeFile(path, whole);
        for (long k : {101L, 400L}) {
            ASSERT_EQ(D4GO(d, k), 0) << E4TEXT(c4);
            EXPECT_EQ(fieldText(d, "NAME"), "name" + std::to_string(k));
        }
        D4CLOSE(d);
    }
}

TEST(MappedReads, TheCutGuardLeavesEveryOtherFaultToItsDefaultAction) {
    // In a child: a guarded copy from a page past the end of a file answers false, and so
    // does a guarded store into one (a store into the file's page lands in the file); the
    // same page touched outside a guarded copy still ends the process.
    auto path = tempPath("guard.bin").string();
    writeFile(path, std::string(4096, 'x'));
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        int fd = ::open(path.c_str(), O_RDWR);
        const size_t len = 4 * 4096;
        auto* m =
            static_cast<char*>(::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        char buf[64];
        const bool inFile = guardedCopy(buf, m + 100, sizeof buf, m, m + len);
        const bool pastEnd = guardedCopy(buf, m + 2 * 4096, sizeof buf, m, m + len);
        const bool storedInFile = guardedStore32(m + 96, 0x41424344u, m, m + len);
        const bool storedPastEnd = guardedStore32(m + 3 * 4096 + 8, 0x41424344u, m, m + len);
        const char answer[4] = {inFile ? 'y' : 'n', pastEnd ? 'y' : 'n', storedInFile ? 'y' : 'n',
                                storedPastEnd ? 'y' : 'n'};
        if (write(report[1], answer, 4) != 4) {
            _exit(3);
        }
        volatile char touched = m[2 * 4096 + 1];  // the replaced page: readable now
        volatile char lost = m[4096 + 8];         // another lost page, unguarded
        (void)touched;
        (void)lost;
        _exit(0);
    }
    close(report[1]);
    char answer[4] = {};
    ASSERT_EQ(read(report[0], answer, 4), 4);
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(answer[0], 'y');  // bytes in the file are copied
    EXPECT_EQ(answer[1], 'n');  // the lost page is reported, not a crash
    EXPECT_EQ(answer[2], 'y');  // a store into the file's page is made
    EXPECT_EQ(answer[3], 'n');  // a store into a lost page is reported, not a crash
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes.size(), 4096u);
    EXPECT_EQ(bytes.substr(92, 12), "xxxxDCBAxxxx");  // little-endian, in one word
    // The unguarded fault is not swallowed: the default action (or a sanitizer's report).
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(MappedReads, ReadsRacingAnotherProcessesChangesAndPacksNeverSeeBytesPastTheFile) {
    auto path = makeStandardTable("race.dbf", 300).string();
    Code4 c4;
    Data4* d = D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    PeerProcess peer;
    ASSERT_EQ(peer.ask("open " + path), "rc 0");
    std::atomic<bool> done{false};
    std::string answer;
    peer.send("churn 4000 5");
    std::thread waiter([&] {
        answer = peer.read();
        done = true;
    });
    std::mt19937 rng(3);
    long records = 0;
    while (!done) {
        int rc = D4TOP(d);
        for (; rc == 0; rc = D4SKIP(d, 1)) {
            expectWholeRecord(d);
            ++records;
        }
        ASSERT_EQ(rc, r4eof) << E4TEXT(c4);
        const long held = D4RECCOUNT(d);
        for (int i = 0; i < 200 && held > 0; ++i) {
            // Records inside the count this handle knows (no look at the header), some of
            // them cut off by the time they are read.
            rc = D4GO(d, 1 + long(rng() % unsigned(held)));
            ASSERT_TRUE(rc == 0 || rc == r4eof) << rc << " " << E4TEXT(c4);
            if (rc == 0) {
                expectWholeRecord(d);
            }
        }
    }
    waiter.join();
    EXPECT_EQ(answer.rfind("done ", 0), 0u) << answer;
    EXPECT_GT(records, 0);
    D4CLOSE(d);
}

namespace {

/// Resident bytes of this process's mappings of the file `path`, from /proc/self/smaps.
long residentBytesOfFileMappings(const std::string& path) {
    const std::string smaps = readFile("/proc/self/smaps");
    bool ours = false;
    long total = 0;
    size_t at = 0;
    while (at < smaps.size()) {
        size_t end = smaps.find('\n', at);
        if (end == std::string::npos) {
            end = smaps.size();
        }
        const std::string line = smaps.substr(at, end - at);
        at = end + 1;
        unsigned long lo = 0, hi = 0;
        long kb = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &lo, &hi) == 2) {
            ours = line.size() >= path.size() &&
                   line.compare(line.size() - path.size(), path.size(), path) == 0;
        } else if (ours && std::sscanf(line.c_str(), "Rss: %ld kB", &kb) == 1) {
            total += kb * 1024;
        }
    }
    return total;
}

}  // namespace

// Only forward runs go through the view: scattered reads go to pread (read() answers false),
// a forward run streams through with the pages behind it dropped, and the mapping's resident
// size stays within the budget.
TEST(MappedReads, TheViewKeepsItsResidentPagesWithinItsBudget) {
    const uint64_t window = uint64_t(1) << MappedFile::kWindowShift;
    const long budget = long(MappedFile::kResidentBytes);
    const long slack = long(MappedFile::kLargestFolio);  // mapped ahead of a run by one touch
    const uint64_t size = uint64_t(budget) * 3;  // sparse: its pages are zeros in the page cache
    auto path =
        std::filesystem::canonical(tempPath("budget.bin").parent_path()).string() + "/budget.bin";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
    if (!sharedMappingCoherent(fd)) {
        ::close(fd);
        GTEST_SKIP() << "the test directory's file system is read with pread only";
    }
    auto mark = [](uint64_t w) { return w % 7 == 0 ? char('A' + w % 26) : '\0'; };
    for (uint64_t w = 0; w < size / window; w += 7) {
        const char m = mark(w);
        ASSERT_EQ(::pwrite(fd, &m, 1, off_t(w * window + 100)), 1);
    }
    {
        MappedFile view(fd);
        char byte = 0;
        for (unsigned i = 0; i < MappedFile::kReadsBeforeMapping; ++i) {
            ASSERT_FALSE(view.read(&byte, 1, i)) << "pread serves a handle's first reads";
        }
        ASSERT_TRUE(view.read(&byte, 1, 100)) << "a forward read is mapped after the first ones";
        ASSERT_EQ(byte, mark(0));
        // Scattered reads, every second window from the end backwards: all left to pread.
        for (uint64_t w = size / window - 1; w >= 2; w -= 2) {
            char got = 1;
            ASSERT_FALSE(view.read(&got, 1, w * window + 100)) << "window " << w;
        }
        EXPECT_LE(residentBytesOfFileMappings(path), slack);
        // A forward run from the start streams through the whole file.
        std::string buf(4096, '\0');
        long peak = 0;
        for (uint64_t pos = 0; pos + buf.size() <= size; pos += buf.size()) {
            ASSERT_TRUE(view.read(buf.data(), buf.size(), pos) || pos == 0) << "at " << pos;
            if (pos % window == 0 && pos > 0) {
                ASSERT_EQ(buf[100], mark(pos / window)) << "window " << pos / window;
            }
            if (pos % (window * 64) == 0) {
                peak = std::max(peak, residentBytesOfFileMappings(path));
            }
        }
        EXPECT_GT(peak, budget / 2) << "the run went through the mapping";
        EXPECT_LE(peak, budget + slack);
        // A window the run let in serves any read, forward or not.
        char got = 1;
        EXPECT_TRUE(view.read(&got, 1, size - window + 100));
        EXPECT_EQ(got, mark(size / window - 1));
    }
    ::close(fd);
}

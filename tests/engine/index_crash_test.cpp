// A process appending to, deleting in and packing a contact file is killed with SIGKILL at
// random moments, over and over. Every time the file opens afterwards (after a rebuild of the
// index when the kill caught it half-written), every record whose append had returned is
// there, and the index equals a fresh build.
//
// TELVORA_CRASH_ROUNDS sets the number of kills (120).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/dbengine.h"
#include "tests/engine/contact_fixture.h"
#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using namespace contactfix;

namespace {

// Runs the worker with `args`, collects the complete lines it prints until `delay` has
// passed (counted from its first line with `fromFirstLine`, else from the start), then kills
// it with SIGKILL (if it is still running) and reaps it.
std::vector<std::string> runAndKill(const std::vector<std::string>& args,
                                    std::chrono::microseconds delay, bool fromFirstLine = false) {
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    std::string worker = testenv::buildPath("index_worker").string();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv{const_cast<char*>(worker.c_str())};
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(worker.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string buf;
    using Clock = std::chrono::steady_clock;
    bool waitingForFirst = fromFirstLine;
    auto deadline = Clock::now() + (fromFirstLine ? std::chrono::microseconds(10000000) : delay);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, int((left.count() + 999) / 1000)) <= 0) {
            continue;
        }
        char chunk[4096];
        ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) {
            break;
        }
        buf.append(chunk, size_t(n));
        if (waitingForFirst && buf.find('\n') != std::string::npos) {
            waitingForFirst = false;
            deadline = Clock::now() + delay;
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // what was printed before the kill is still in the pipe
    char chunk[4096];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0) {
        buf.append(chunk, size_t(n));
    }
    close(out[0]);
    std::vector<std::string> lines;
    size_t start = 0, nl;
    while ((nl = buf.find('\n', start)) != std::string::npos) {
        lines.push_back(buf.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

TEST(IndexCrash, KilledWritersLeaveFilesThatOpenWithEveryReturnedAppend) {
    const char* env = std::getenv("TELVORA_CRASH_ROUNDS");
    const int rounds = env ? std::atoi(env) : 120;
    auto path = enginetest::tempPath("crash.dbf").string();
    {
        db::Code4 c4;
        db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), tv::ContactTags());
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        ASSERT_EQ(db::D4CLOSE(d), 0);
    }
    Rng rng(77);
    std::set<std::string> kept;  // FNAME of every kept record whose append returned
    int rebuilds = 0, packs = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::string> lines;
        if (round % 10 == 9) {
            // the kill lands while the records move: microseconds after "S" (pack started)
            lines = runAndKill({"pack", path}, std::chrono::microseconds(rng.below(4000)), true);
            for (const auto& l : lines) {
                packs += l.rfind("P 0", 0) == 0 ? 1 : 0;
            }
        } else {
            lines = runAndKill({"crash", path, std::to_string(round)},
                               std::chrono::milliseconds(2 + rng.below(30)));
        }
        for (const auto& l : lines) {
            ASSERT_NE(l.rfind("E ", 0), 0u) << l;
            if (l.rfind("K ", 0) == 0) {
                kept.insert(l.substr(2));
            }
        }

        db::Code4 c4;
        db::Data4* d = db::D4OPEN(c4, path);
        if (!d) {
            ASSERT_EQ(db::E4SET(c4, 0), db::r4noOpen) << db::E4TEXT(c4);
            c4.autoOpen = 0;
            d = db::D4OPEN(c4, path);
            ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
            ASSERT_EQ(db::I4CREATE(d, nullptr, tv::ContactTags()), 0) << db::E4TEXT(c4);
            ASSERT_EQ(db::D4CLOSE(d), 0);
            ++rebuilds;
            c4.autoOpen = 1;
            d = db::D4OPEN(c4, path);
            ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        }
        std::set<std::string> present;
        for (int rc = db::D4TOP(d); rc == 0; rc = db::D4SKIP(d, 1)) {
            present.insert(enginetest::fieldText(d, "FNAME"));
        }
        for (const auto& k : kept) {
            ASSERT_TRUE(present.count(k)) << "returned append of " << k << " is lost";
        }
        db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
        long inTag = long(walk(d).size());
        db::D4TAG_SELECT(d, db::D4TAG(d, "DELETED_T"));
        inTag += long(walk(d).size());
        EXPECT_EQ(inTag, db::D4RECCOUNT(d));
        ASSERT_EQ(db::D4CLOSE(d), 0);
        if (round % 10 == 9 || round + 1 == rounds) {  // after every pack round
            auto check = enginetest::run(testenv::buildPath("tvdb").string() + " check " +
                                         enginetest::shellQuote(path));
            ASSERT_EQ(check.exitCode, 0) << check.out << check.err;
        }
    }
    RecordProperty("rebuilds", rebuilds);
    RecordProperty("packs", packs);
    std::printf("kills: %d, index rebuilds after a kill: %d, packs that finished: %d, kept: %zu\n",
                rounds, rebuilds, packs, kept.size());
}

}  // namespace

// A rebuild of the index (tvdb reindex, or the one inside a pack) killed at moments spread
// over its whole run leaves tag definitions the next tvdb reindex rebuilds from: the same
// tags come back, the index then equals a fresh build and appends work again.
TEST(IndexCrash, KilledRebuildsLeaveTagDefinitionsTheNextReindexUses) {
    namespace fs = std::filesystem;
    const std::string tvdb = testenv::buildPath("tvdb").string();
    const fs::path master = enginetest::tempPath("rebuildmaster.dbf");
    auto r = enginetest::run(tvdb + " create " + enginetest::shellQuote(master.string()) +
                             " LNAME:C:20 FNAME:C:10 --tag 'NAME_T:UPPER(LNAME):.NOT. DELETED():D'"
                             " --tag CITY_T:FNAME");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string rows;
    for (long i = 0; i < 120000; ++i) {
        rows += "{\"LNAME\":\"n" + std::to_string(i * 7919 % 120000) + "\",\"FNAME\":\"f" +
                std::to_string(i % 97) + "\"" + (i % 4 == 0 ? ",\"_deleted\":true" : "") + "}\n";
    }
    r = enginetest::run(tvdb + " load " + enginetest::shellQuote(master.string()), rows);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string masterMdx = master.string().substr(0, master.string().size() - 3) + "mdx";
    const std::string info = enginetest::run(tvdb + " info " + master.string()).out;
    ASSERT_NE(info.find("NAME_T"), std::string::npos) << info;

    struct Case {
        const char* what;
        std::vector<std::string> worker;  // index_worker arguments after the path, or tvdb
        bool packs;
    } cases[] = {
        {"tvdb reindex", {}, false},
        {"the rebuild inside a pack", {"pack"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = enginetest::tempPath("rebuild.dbf");
        const std::string mdx = path.string().substr(0, path.string().size() - 3) + "mdx";
        auto start = [&](const std::string& p) {
            return c.packs ? std::vector<std::string>{"pack", p} : std::vector<std::string>{};
        };
        // How long an undisturbed run takes, to spread the kills over it.
        fs::copy_file(master, path, fs::copy_options::overwrite_existing);
        fs::copy_file(masterMdx, mdx, fs::copy_options::overwrite_existing);
        auto t0 = std::chrono::steady_clock::now();
        r = c.packs ? enginetest::run(testenv::buildPath("index_worker").string() + " pack " +
                                      path.string())
                    : enginetest::run(tvdb + " reindex " + path.string());
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - t0);
        for (int round = 0; round < 16; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            fs::copy_file(master, path, fs::copy_options::overwrite_existing);
            fs::copy_file(masterMdx, mdx, fs::copy_options::overwrite_existing);
            const auto delay = whole * round / 16;
            if (c.packs) {
                runAndKill(start(path.string()), delay);
            } else {
                pid_t pid = fork();
                if (pid == 0) {
                    execl(tvdb.c_str(), tvdb.c_str(), "reindex", path.c_str(),
                          static_cast<char*>(nullptr));
                    _exit(127);
                }
                std::this_thread::sleep_for(delay);
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            r = enginetest::run(tvdb + " reindex " + path.string());
            ASSERT_EQ(r.exitCode, 0) << r.err;
            auto after = enginetest::run(tvdb + " info " + path.string());
            EXPECT_EQ(after.out.substr(after.out.find("\"tags\"")),
                      info.substr(info.find("\"tags\"")));
            auto check = enginetest::run(tvdb + " check " + path.string());
            EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
            db::Code4 c4;
            db::Data4* d = db::D4OPEN(c4, path.string());
            ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
            db::D4APPEND_START(d, 0);
            db::F4ASSIGN(db::D4FIELD(d, "LNAME"), "after");
            EXPECT_EQ(db::D4APPEND(d), 0) << db::E4TEXT(c4);
            db::D4CLOSE(d);
        }
    }
}

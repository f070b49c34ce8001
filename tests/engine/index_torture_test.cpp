// Eight real processes share one contact file with its seven tags and run random appends,
// key changes, deletes, recalls, memo writes and reads in tag order at the same time.
// Afterwards every tag equals a fresh build (tvdb check), the record count is right, and
// every operation that returned success is in the file.
//
// TELVORA_TORTURE_OPS sets the operations per process (2000; the sanitizer build may lower it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "engine/dbengine.h"
#include "tests/engine/contact_fixture.h"
#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using namespace contactfix;

namespace {

// Starts worker processes on one table, then rebuilds from their logs what each record must hold
// and compares it with the file. Expected is that state for one record, filled by replaying the
// log lines in order, so later lines replace earlier ones. The logs can be read one process after
// another because a worker changes only records it appended itself. The file is opened for the
// comparison after all workers have ended.
struct Expected {
    std::string fname;
    std::string lname;  // last key change ("" when none)
    bool deleted = false;
    std::string memo;
    bool memoSet = false;
};

TEST(IndexTorture, EightProcessesLeaveTagsEqualToAFreshBuild) {
    const int processes = 8;
    const char* env = std::getenv("TELVORA_TORTURE_OPS");
    // Text that is not a number gives 0, and the workers then do no operations.
    const int ops = env ? std::atoi(env) : 2000;
    auto path = enginetest::tempPath("torture.dbf").string();
    {
        db::Code4 c4;
        db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), tv::ContactTags());
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        ASSERT_EQ(db::D4CLOSE(d), 0);
    }
    std::string worker = testenv::buildPath("index_worker").string();
    std::string script;
    for (int i = 1; i <= processes; ++i) {
        std::string log = enginetest::tempPath("worker" + std::to_string(i) + ".log").string();
        // Each worker runs in a background subshell that prints its number and exit status,
        // because the status of the final wait does not tell how the workers ended. "exit 3 0"
        // means that worker 3 succeeded.
        script += "(" + enginetest::shellQuote(worker) + " torture " +
                  enginetest::shellQuote(path) + " " + std::to_string(i) + " " +
                  std::to_string(ops) + " > " + enginetest::shellQuote(log) + "; echo \"exit " +
                  std::to_string(i) + " $?\") & ";
    }
    script += "wait";
    auto r = enginetest::run(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (int i = 1; i <= processes; ++i) {
        EXPECT_NE(r.out.find("exit " + std::to_string(i) + " 0"), std::string::npos)
            << "worker " << i << " failed:\n"
            << enginetest::readFile(enginetest::tempPath("worker" + std::to_string(i) + ".log"));
    }

    std::map<long, Expected> want;
    long appends = 0;
    for (int i = 1; i <= processes; ++i) {
        std::istringstream in(
            enginetest::readFile(enginetest::tempPath("worker" + std::to_string(i) + ".log")));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string op, rest;
            long recno = 0;
            fields >> op >> recno;
            // Takes the rest of the line with its blanks, since a memo text such as "memo 3/17"
            // has one inside.
            std::getline(fields >> std::ws, rest);
            ASSERT_NE(op, "E") << rest;
            Expected& e = want[recno];
            if (op == "A") {
                ++appends;
                // A name already present means that two appends were given the same record number.
                EXPECT_TRUE(e.fname.empty()) << "record " << recno << " appended twice";
                e.fname = rest;
            } else if (op == "C") {
                e.lname = rest;
            } else if (op == "D" || op == "R") {
                e.deleted = op == "D";
            } else if (op == "M") {
                e.memo = rest;
                e.memoSet = true;
            }
        }
    }

    db::Code4 c4;
    db::Data4* d = db::D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    EXPECT_EQ(db::D4RECCOUNT(d), appends);
    long live = 0;
    for (const auto& [recno, e] : want) {
        ASSERT_EQ(db::D4GO(d, recno), 0) << recno;
        EXPECT_EQ(enginetest::fieldText(d, "FNAME"), e.fname) << recno;
        // The last name given at the append is not in the log, so it can be checked only after a
        // logged key change.
        if (!e.lname.empty()) {
            EXPECT_EQ(enginetest::fieldText(d, "LNAME"), e.lname) << recno;
        }
        EXPECT_EQ(db::D4DELETED(d) != 0, e.deleted) << recno;
        if (e.memoSet) {
            EXPECT_EQ(std::string(db::F4MEMO_STR(db::D4FIELD(d, "MEMO"))), e.memo) << recno;
        }
        // Counts the records NAME_T must list; the remaining appends must be in DELETED_T.
        live += e.deleted ? 0 : 1;
    }
    db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
    EXPECT_EQ(long(walk(d).size()), live);
    db::D4TAG_SELECT(d, db::D4TAG(d, "DELETED_T"));
    EXPECT_EQ(long(walk(d).size()), appends - live);
    db::D4CLOSE(d);

    // Runs after D4CLOSE, as a separate process on the finished file.
    auto check = enginetest::run(testenv::buildPath("tvdb").string() + " check " +
                                 enginetest::shellQuote(path));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

}  // namespace

// Records read ahead in blocks (a handle nobody else can write through, optimisation on) are
// served from the block until something writes to them: every writer of the current record,
// kept or dropped, walks across block ends in both directions with changes in between, and
// the text F4STR gave staying put while the blocks are read again. What the handle shows is
// checked against the file's own bytes, read here without the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/dbengine.h"
#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using namespace db;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// Blocks of a few records, so that short walks cross many block ends (a block grows while a
// walk runs on, and starts small again after a jump).
constexpr unsigned kSmallBlock = 5 * 58;  // five records of the standard table

/// The standard table of `n` records opened exclusively with read-ahead in small blocks.
struct BufferedTable {
    fs::path path;
    Code4 c4;
    Data4* d = nullptr;
    BufferedTable(const std::string& name, int n) : path(makeStandardTable(name, n)) {
        c4.exclusive = 1;
        c4.memSizeBuffer = kSmallBlock;
        d = D4OPEN(c4, path.string());
        if (d) {
            D4OPT_START(c4);
            D4OPTIMIZE(d, 1);
        }
    }
    ~BufferedTable() {
        if (d) {
            D4CLOSE(d);
        }
    }
    FileRecord here() const { return {fieldText(d, "NAME"), D4DELETED(d) != 0}; }
};

/// The number in field SEQ of the current record, blanks cut ("" when blank).
std::string seqOf(Data4* d) {
    std::string s = trimmed(F4STR(D4FIELD(d, "SEQ")));
    return s.substr(std::min(s.size(), s.find_first_not_of(' ')));
}

std::string nameOf(long recno) {
    return "name" + std::to_string(recno);
}

/// A writer of the current record and what the record holds afterwards, once the handle
/// moved away and back (the change written, or dropped and the file's bytes read again).
struct WriterCase {
    const char* what;
    std::function<void(Data4*)> write;
    FileRecord after;                             // for record kRecord
    std::function<void(Data4*)> check = nullptr;  // more to check, standing on kRecord again
};

constexpr long kRecord = 23;  // inside a block of the walk from the top, not at its ends
constexpr int kRecords = 120;

}  // namespace

TEST(ReadAhead, EveryWriterOfTheCurrentRecordReachesTheFileOrIsDroppedAndNeverTheBlock) {
    const std::string original = nameOf(kRecord);
    const std::vector<WriterCase> cases = {
        {"field assignment",
         [](Data4* d) { F4ASSIGN(D4FIELD(d, "NAME"), "assigned"); },
         {"assigned", false}},
        {"field assignment, change dropped",
         [](Data4* d) {
             F4ASSIGN(D4FIELD(d, "NAME"), "assigned");
             D4CHANGED(d, 0);
         },
         {original, false}},
        {"number assignment",
         [](Data4* d) { F4ASSIGN_LONG(D4FIELD(d, "SEQ"), 4242); },
         {original, false},
         [](Data4* d) { EXPECT_EQ(seqOf(d), "4242"); }},
        {"F4BLANK", [](Data4* d) { F4BLANK(D4FIELD(d, "NAME")); }, {"", false}},
        {"D4BLANK",
         [](Data4* d) { D4BLANK(d); },
         {"", false},
         [](Data4* d) { EXPECT_EQ(seqOf(d), ""); }},
        {"D4BLANK, change dropped",
         [](Data4* d) {
             D4BLANK(d);
             D4CHANGED(d, 0);
         },
         {original, false},
         [](Data4* d) { EXPECT_EQ(seqOf(d), "23"); }},
        {"bytes through D4RECORD, marked changed",
         [](Data4* d) {
             std::memcpy(D4RECORD(d) + 1, "raw", 3);
             D4CHANGED(d, 1);
         },
         {"rawe23", false}},
        {"bytes through D4RECORD, never marked changed",
         [](Data4* d) { std::memcpy(D4RECORD(d) + 1, "raw", 3); },
         {original, false}},
        {"D4DELETE", [](Data4* d) { D4DELETE(d); }, {original, true}},
        {"D4DELETE, change dropped",
         [](Data4* d) {
             D4DELETE(d);
             D4CHANGED(d, 0);
         },
         {original, false}},
        {"memo assignment",
         [](Data4* d) { F4MEMO_ASSIGN(D4FIELD(d, "NOTE"), "new memo"); },
         {original, false},
         [](Data4* d) { EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "new memo"); }},
        {"D4CHANGED(1) alone rewrites the record as read",
         [](Data4* d) { D4CHANGED(d, 1); },
         {original, false}},
        {"append with the record as template",
         [](Data4* d) {
             ASSERT_EQ(D4APPEND_START(d, 0), 0);
             F4ASSIGN(D4FIELD(d, "NAME"), "appended");
             ASSERT_EQ(D4APPEND(d), 0);
         },
         {original, false},
         [](Data4* d) {
             ASSERT_EQ(D4RECCOUNT(d), kRecords + 1);
             ASSERT_EQ(D4GO(d, kRecords + 1), 0);
             EXPECT_EQ(fieldText(d, "NAME"), "appended");
             EXPECT_EQ(seqOf(d), "23") << "the template's other fields";
             ASSERT_EQ(D4GO(d, kRecord), 0);
         }},
        {"optimisation switched off while standing on the record",
         [](Data4* d) { D4OPTIMIZE(d, 0); },
         {original, false}},
    };
    int n = 0;
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.what);
        BufferedTable t("writers" + std::to_string(++n) + ".dbf", kRecords);
        ASSERT_NE(t.d, nullptr) << E4TEXT(t.c4);
        ASSERT_EQ(D4TOP(t.d), 0);
        ASSERT_EQ(D4SKIP(t.d, kRecord - 1), 0);
        ASSERT_EQ(t.here(), (FileRecord{original, false}));
        auto expected = [&](long r) {
            return r == kRecord ? c.after : FileRecord{nameOf(r), false};
        };
        c.write(t.d);
        // Away to the neighbours (in the same block) and back, then out of the block and back.
        for (long away : {kRecord + 1, kRecord - 1, kRecord + 60, 1L}) {
            ASSERT_EQ(D4GO(t.d, away), 0);
            EXPECT_EQ(t.here(), (FileRecord{nameOf(away), false})) << "record " << away;
            ASSERT_EQ(D4GO(t.d, kRecord), 0);
            EXPECT_EQ(t.here(), c.after) << "back from record " << away;
            if (c.check) {
                c.check(t.d);
            }
        }
        // A walk over every record both ways sees the change on its record only.
        for (int rc = D4TOP(t.d); rc == 0; rc = D4SKIP(t.d, 1)) {
            const long r = D4RECNO(t.d);
            if (r <= kRecords) {
                EXPECT_EQ(t.here(), expected(r)) << "record " << r;
            }
        }
        for (int rc = D4BOTTOM(t.d); rc == 0; rc = D4SKIP(t.d, -1)) {
            const long r = D4RECNO(t.d);
            if (r <= kRecords) {
                EXPECT_EQ(t.here(), expected(r)) << "record " << r << " walking back";
            }
        }
        ASSERT_EQ(D4CLOSE(t.d), 0);
        t.d = nullptr;
        const std::vector<FileRecord> file = fileRecords(t.path);
        ASSERT_GE(file.size(), size_t(kRecords));
        for (long r = 1; r <= kRecords; ++r) {
            EXPECT_EQ(file[size_t(r - 1)], expected(r)) << "record " << r << " in the file";
        }
    }
}

TEST(ReadAhead, LongWalksBothWaysWithChangesInBetweenMatchTheFile) {
    constexpr int n = 900;
    BufferedTable t("walk.dbf", n);
    ASSERT_NE(t.d, nullptr) << E4TEXT(t.c4);
    std::vector<FileRecord> model;
    for (long r = 1; r <= n; ++r) {
        model.push_back({nameOf(r), false});
    }
    std::mt19937 rng(17);
    auto pick = [&](int below) { return int(rng() % unsigned(below)); };
    ASSERT_EQ(D4TOP(t.d), 0);
    for (int step = 0; step < 6000; ++step) {
        // Mostly single steps (a walk), in runs of one direction; now and then a jump.
        const int kind = pick(100);
        long target = D4RECNO(t.d);
        if (kind < 80) {
            target += (step / 300) % 2 ? -1 : 1;
        } else if (kind < 90) {
            target += pick(41) - 20;
        } else {
            target = 1 + pick(n);
        }
        target = std::max(1L, std::min(long(n), target));
        ASSERT_EQ(D4GO(t.d, target), 0);
        FileRecord& m = model[size_t(target - 1)];
        ASSERT_EQ(t.here(), m) << "record " << target << " at step " << step;
        EXPECT_EQ(seqOf(t.d), std::to_string(target));
        const int change = pick(20);
        if (change == 0) {
            const std::string name = "changed" + std::to_string(step);
            F4ASSIGN(D4FIELD(t.d, "NAME"), name.c_str());
            m.name = name;
        } else if (change == 1) {
            F4ASSIGN(D4FIELD(t.d, "NAME"), "dropped");
            D4BLANK(t.d);
            D4CHANGED(t.d, 0);
        } else if (change == 2) {
            m.deleted ? D4RECALL(t.d) : D4DELETE(t.d);
            m.deleted = !m.deleted;
        } else if (change == 3) {
            std::memcpy(D4RECORD(t.d) + 1, "leak", 4);  // never marked changed: not written
        }
    }
    ASSERT_EQ(D4CLOSE(t.d), 0);
    t.d = nullptr;
    EXPECT_EQ(fileRecords(t.path), model);
}

TEST(ReadAhead, TextGivenForAFieldStaysWhileBlocksAreReadAgain) {
    BufferedTable t("stable.dbf", 200);
    ASSERT_NE(t.d, nullptr) << E4TEXT(t.c4);
    Field4* name = D4FIELD(t.d, "NAME");
    ASSERT_EQ(D4GO(t.d, 3), 0);
    const char* first = F4STR(name);
    const std::string kept = first;
    // Forward over many block ends, then back over them, reading another field only.
    for (int rc = D4SKIP(t.d, 1); rc == 0; rc = D4SKIP(t.d, 1)) {
        ASSERT_EQ(seqOf(t.d), std::to_string(D4RECNO(t.d)));
    }
    for (int rc = D4BOTTOM(t.d); rc == 0; rc = D4SKIP(t.d, -1)) {
        ASSERT_EQ(seqOf(t.d), std::to_string(D4RECNO(t.d)));
    }
    EXPECT_EQ(std::string(first), kept);
    EXPECT_EQ(trimmed(first), "name3");
    ASSERT_EQ(D4GO(t.d, 150), 0);
    EXPECT_EQ(fieldText(t.d, "NAME"), "name150") << "the next call gives the current record";
}

TEST(ReadAhead, TagMovesFromARecordServedFromTheBlockFollowItsKeyAndItsChange) {
    // NAME order with a production index; records are reached by number (served from the
    // block), then moved in tag order, which takes the current record's key and reads the
    // neighbours' records through the same read-ahead.
    const fs::path path = tempPath("tagged.dbf");
    const Tag4Info tags[] = {{"NAME_T", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    constexpr int n = 150;
    {
        Code4 c4;
        c4.safety = 0;
        Data4* d = D4CREATE(c4, path.string(), standardFields(), tags);
        ASSERT_NE(d, nullptr) << E4TEXT(c4);
        for (int i = 1; i <= n; ++i) {
            ASSERT_EQ(D4APPEND_START(d, 0), 0);
            D4BLANK(d);
            F4ASSIGN(D4FIELD(d, "NAME"), nameOf(i).c_str());
            F4ASSIGN_LONG(D4FIELD(d, "SEQ"), i);
            ASSERT_EQ(D4APPEND(d), 0);
        }
        ASSERT_EQ(D4CLOSE(d), 0);
    }
    Code4 c4;
    c4.exclusive = 1;
    c4.memSizeBuffer = kSmallBlock;
    Data4* d = D4OPEN(c4, path.string());
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    D4OPT_START(c4);
    D4OPTIMIZE(d, 1);
    D4TAG_SELECT(d, D4TAG(d, "NAME_T"));
    std::vector<std::string> order;  // NAME order, as the tag keeps it
    for (int i = 1; i <= n; ++i) {
        order.push_back(nameOf(i));
    }
    auto placeOf = [&](const std::string& name) {
        return size_t(std::find(order.begin(), order.end(), name) - order.begin());
    };
    std::vector<std::string> names = order;  // by record number, from 1
    std::sort(order.begin(), order.end());
    for (long r : {7L, 8L, 60L, 61L, 149L, 7L, 100L}) {
        SCOPED_TRACE("record " + std::to_string(r));
        ASSERT_EQ(D4GO(d, r), 0);
        const size_t at = placeOf(fieldText(d, "NAME"));
        ASSERT_EQ(fieldText(d, "NAME"), names[size_t(r - 1)]);
        if (at + 1 < order.size()) {
            ASSERT_EQ(D4SKIP(d, 1), 0);
            EXPECT_EQ(fieldText(d, "NAME"), order[at + 1]);
            ASSERT_EQ(D4SKIP(d, -1), 0);
            EXPECT_EQ(fieldText(d, "NAME"), order[at]);
        }
        // A change of the key on the record served from the block: the move after it writes
        // the record and its entry, and goes on from the new key.
        ASSERT_EQ(D4GO(d, r), 0);
        const std::string renamed = names[size_t(r - 1)] + "x";
        names[size_t(r - 1)] = renamed;
        F4ASSIGN(D4FIELD(d, "NAME"), renamed.c_str());
        order[at] = renamed;
        std::sort(order.begin(), order.end());
        const size_t now = placeOf(renamed);
        if (now + 1 < order.size()) {
            ASSERT_EQ(D4SKIP(d, 1), 0);
            EXPECT_EQ(fieldText(d, "NAME"), order[now + 1]);
        }
    }
    // The whole tag in order, both ways.
    size_t i = 0;
    for (int rc = D4TOP(d); rc == 0; rc = D4SKIP(d, 1), ++i) {
        ASSERT_LT(i, order.size());
        EXPECT_EQ(fieldText(d, "NAME"), order[i]);
    }
    EXPECT_EQ(i, order.size());
    for (int rc = D4BOTTOM(d); rc == 0; rc = D4SKIP(d, -1)) {
        ASSERT_GT(i, 0u);
        EXPECT_EQ(fieldText(d, "NAME"), order[--i]);
    }
    EXPECT_EQ(i, 0u);
    ASSERT_EQ(D4CLOSE(d), 0);
}

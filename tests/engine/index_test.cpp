// Production index: tags kept right through appends, changes, deletes, recalls, reopen and
// pack; seeks; positions; descending tags; damaged or missing .MDX files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/byte_order.h"
#include "engine/dbengine.h"
#include "tests/engine/contact_fixture.h"
#include "tests/engine/peer_process.h"
#include "tests/engine/test_util.h"

namespace fs = std::filesystem;
using namespace contactfix;

namespace {

// Builds real tables with their .MDX files, changes them through the db:: calls and compares what
// walking a tag returns with lists worked out from plain records in memory. The ContactIndex tests
// share one fresh table, the handle d and the map all, which mirrors the table by record number: a
// change to the table has to be made in the map too before expectTagsRight compares the two. The
// later tests make their own tables and definitions. The DamagedIndex tests close the table first,
// edit the bytes of the index file and then check how the open or the first move answers.
struct Contact {
    std::string lname, fname, company;
    bool deleted = false;
};

// What a tag must list, computed from the records independently of the engine.
std::vector<long> expectedNameOrder(const std::map<long, Contact>& all, bool deletedOnes) {
    std::vector<std::pair<std::string, long>> keys;
    for (const auto& [recno, c] : all) {
        // Skips the records whose flag is not the wanted one, so one call lists the live records
        // and the other the deleted ones, which is how NAME_T and DELETED_T divide the table.
        if (c.deleted != deletedOnes) {
            continue;
        }
        char num[16];
        // Right-aligned in ten places, so text order is also number order: record 9 comes before
        // record 10 because a blank sorts before a digit.
        std::snprintf(num, sizeof num, "%10ld", recno);
        // The last name is filled with blanks to 31 characters, so the record number starts at the
        // same place in each key. A longer name would make the unsigned subtraction wrap. The live
        // key instead has one blank between the names and no filling.
        std::string k = deletedOnes ? upper(c.lname) + std::string(31 - c.lname.size(), ' ') + num
                                    : upper(c.lname) + " " + upper(c.fname) + num;
        keys.emplace_back(k, recno);
    }
    // The number at the end of the key makes each key unique, so equal names come out in record
    // order and the sort has no ties to settle.
    std::sort(keys.begin(), keys.end());
    std::vector<long> out;
    for (const auto& k : keys) {
        out.push_back(k.second);
    }
    return out;
}

class ContactIndex : public testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so the tests can use d without
    // checking it for null.
    void SetUp() override {
        path = enginetest::tempPath("contacts.dbf").string();
        c4.safety = 0;
        d = db::D4CREATE(c4, path, tv::ContactFields(), tv::ContactTags());
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    }
    // Closes through the context and not through d, so a test may close and reopen the table, or
    // stop at a failed ASSERT, without cleaning up itself.
    void TearDown() override { db::D4CLOSE_ALL(c4); }

    void fill(int n, Rng& rng) {
        for (int i = 0; i < n; ++i) {
            // few distinct last names: equal keys straddle many pages
            std::string l = i % 3 == 0 ? "Smith" : rng.word(3, 14);
            std::string f = rng.word(2, 9);
            ASSERT_EQ(appendContact(d, rng, l, f), 0) << db::E4TEXT(c4);
            // Relies on the append leaving the new record current: its number becomes the map key,
            // and the company, which appendContact filled in, is read back from the record.
            all[db::D4RECNO(d)] = {l, f, enginetest::fieldText(d, "COMPANY")};
        }
    }

    // Walks NAME_T in both directions and DELETED_T forward against the mirror map. Pending
    // changes must already be in the map, or the lists differ.
    void expectTagsRight(const char* when) {
        db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
        auto want = expectedNameOrder(all, false);
        EXPECT_EQ(walk(d), want) << when;
        // Compared with the same forward list, so walkBack has to hand over its records in tag
        // order although it visits them from the end.
        EXPECT_EQ(walkBack(d), want) << when;
        db::D4TAG_SELECT(d, db::D4TAG(d, "DELETED_T"));
        EXPECT_EQ(walk(d), expectedNameOrder(all, true)) << when;
        // Leaves no tag selected, so the steps after this check do not run under DELETED_T.
        db::D4TAG_SELECT(d, nullptr);
    }

    db::Code4 c4;
    db::Data4* d = nullptr;
    std::string path;
    // Keyed by record number and therefore iterated in record order, which the renumbering after
    // the pack depends on.
    std::map<long, Contact> all;
};

TEST_F(ContactIndex, TagsFollowAppendsChangesDeletesRecallsReopenAndPack) {
    Rng rng(7);
    fill(2500, rng);
    expectTagsRight("after appends");

    // delete, recall and rename through the record buffer, flushed by moves and D4FLUSH
    for (long r = 1; r <= 2500; r += 7) {
        // Moving away writes the deletion made on the record before. The last one, on record 2500,
        // is still pending when this loop ends and goes out with the first D4GO of the next loop.
        ASSERT_EQ(db::D4GO(d, r), 0);
        db::D4DELETE(d);
        all[r].deleted = true;
    }
    // Starts at 8 and steps by 49, a multiple of 7, so each record met here was deleted above: 51
    // of the 358 come back and 307 stay deleted.
    for (long r = 8; r <= 2500; r += 49) {
        ASSERT_EQ(db::D4GO(d, r), 0);
        db::D4RECALL(d);
        all[r].deleted = false;
    }
    // Hits live and deleted records alike. Record 36, for example, is still deleted, so its rename
    // has to move a key in DELETED_T and not in NAME_T.
    for (long r = 3; r <= 2500; r += 11) {
        ASSERT_EQ(db::D4GO(d, r), 0);
        // Odd records all get the same name, which gathers many nearly equal keys at one place in
        // the tree, while the even ones scatter.
        std::string l = r % 2 ? "Aaron" : rng.word(3, 12);
        db::F4ASSIGN(db::D4FIELD(d, "LNAME"), l.c_str());
        ASSERT_EQ(db::D4FLUSH(d), 0) << db::E4TEXT(c4);
        all[r].lname = l;
    }
    expectTagsRight("after changes");

    ASSERT_EQ(db::D4CLOSE(d), 0);
    d = db::D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    expectTagsRight("after reopen");

    // pack drops the deleted records and renumbers: the tags are rebuilt
    db::D4CLOSE(d);
    // Set while the table is closed, so that the open below already works under it and D4PACK gets
    // the file to itself.
    c4.exclusive = 1;
    d = db::D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    ASSERT_EQ(db::D4PACK(d), 0) << db::E4TEXT(c4);
    std::map<long, Contact> packed;
    long n = 0;
    // Live records move up in their old order to close the gaps. Record 1 is deleted, so 2 becomes
    // 1 and the recalled 8 becomes 7; 15 is deleted too, so 16 becomes 14.
    for (const auto& [r, c] : all) {
        if (!c.deleted) {
            packed[++n] = c;
        }
    }
    all = packed;
    // No deleted record is left in the map now, so DELETED_T has to come out empty.
    expectTagsRight("after pack");
}

TEST_F(ContactIndex, SeekStandsOnTheFirstKeyBeginningWithTheText) {
    Rng rng(3);
    // The array position plus one is the record number. NAME_T orders them 5, 1, 2, 3, 4, 6: the
    // blank after SMITH sorts before the E of SMITHERS, and the record number separates the two
    // equal names.
    const char* names[] = {"Miller", "Smith", "Smith", "Smithers", "Adams", "Young"};
    for (const char* l : names) {
        ASSERT_EQ(appendContact(d, rng, l, "Ann"), 0);
    }
    db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
    struct Case {
        const char* text;
        // 0 means the key found begins with the text, 2 that the seek stands on the next greater
        // key, 3 that no key is greater. "B" begins no key, so it stands on MILLER with 2, while
        // "ZZZ" lies past YOUNG and gives 3.
        int rc;
        long recno;  // 0: at end of file
    } const cases[] = {
        {"SMITH", 0, 2},  {"SMITH ANN", 0, 2},
        {"SMITHE", 0, 4}, {"S", 0, 2},
        {"A", 0, 5},      {"B", 2, 1},
        {"SMITHZ", 2, 6}, {"ZZZ", 3, 0},
        {"", 0, 5},       {"SMITH ANN         3", 0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db::D4SEEK(d, c.text), c.rc) << c.text;
        if (c.recno) {
            EXPECT_EQ(db::D4RECNO(d), c.recno) << c.text;
        } else {
            EXPECT_TRUE(db::D4EOF(d)) << c.text;
        }
    }
    // moving on from a seek follows the tag
    ASSERT_EQ(db::D4SEEK(d, "SMITH"), 0);
    ASSERT_EQ(db::D4SKIP(d, 1), 0);
    EXPECT_EQ(db::D4RECNO(d), 3);
    // Two steps back from record 3 pass record 2 and reach MILLER, record 1.
    ASSERT_EQ(db::D4SKIP(d, -2), 0);
    EXPECT_EQ(db::D4RECNO(d), 1);
    ASSERT_EQ(db::D4SKIP(d, -1), 0);  // ADAMS sorts before MILLER
    EXPECT_EQ(db::D4RECNO(d), 5);
    // Stepping before the first key reports the beginning of the file but leaves the first record,
    // 5, current.
    EXPECT_EQ(db::D4SKIP(d, -1), db::r4bof);
    EXPECT_TRUE(db::D4BOF(d));
    EXPECT_EQ(db::D4RECNO(d), 5);
}

TEST_F(ContactIndex, PositionsAreEstimatesFromTheTreePath) {
    Rng rng(11);
    fill(3000, rng);
    db::D4TAG_SELECT(d, db::D4TAG(d, "COMPANY_T"));
    std::vector<long> order = walk(d);
    // The divisor 2999 below is the last index of this list, so the list has to hold exactly 3000
    // records.
    ASSERT_EQ(order.size(), 3000u);
    ASSERT_EQ(db::D4TOP(d), 0);
    EXPECT_DOUBLE_EQ(db::D4POSITION(d), 0.0);
    ASSERT_EQ(db::D4BOTTOM(d), 0);
    EXPECT_DOUBLE_EQ(db::D4POSITION(d), 1.0);
    for (double want : {0.1, 0.25, 0.5, 0.75, 0.9}) {
        ASSERT_EQ(db::D4POSITION_SET(d, want), 0);
        // The true place of the record in tag order. A record absent from the walk would give
        // 3000, about 1.0, which fails the check even for 0.9.
        long at = std::find(order.begin(), order.end(), db::D4RECNO(d)) - order.begin();
        // The place may be off by about 240 of the 3000 records: for 0.5, indexes 1260 to 1739
        // pass. Reading the position back is held to the tighter 0.02.
        EXPECT_NEAR(double(at) / 2999.0, want, 0.08) << want;
        EXPECT_NEAR(db::D4POSITION(d), want, 0.02) << want;
    }
    // The end is no estimate: 1.0 must land on the very last record.
    ASSERT_EQ(db::D4POSITION_SET(d, 1.0), 0);
    EXPECT_EQ(db::D4RECNO(d), order.back());
}

TEST_F(ContactIndex, UnknownTagsAndTagProperties) {
    EXPECT_EQ(db::D4TAG(d, "NOPE"), nullptr);
    // E4SET returns the code that was set and replaces it with 0, so the check after the second
    // lookup sees only what that lookup left.
    EXPECT_EQ(db::E4SET(c4, 0), db::e4tagName);
    // With this setting off, an unknown tag still gives a null pointer but no longer raises an
    // error.
    c4.errTagName = 0;
    EXPECT_EQ(db::D4TAG(d, "NOPE"), nullptr);
    EXPECT_EQ(db::E4SET(c4, 0), 0);
    std::vector<std::string> names;
    // Passing null starts the list, and a null result ends it. The names are compared in order, so
    // the tags must come back in this sequence.
    for (db::Tag4* t = db::D4TAG_NEXT(d, nullptr); t; t = db::D4TAG_NEXT(d, t)) {
        names.push_back(db::T4ALIAS(t));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"NAME_T", "COMPANY_T", "CITY_T", "STATE_T",
                                               "DEPART_T", "LOCAL_T", "DELETED_T"}));
    // The lower-case name must find the tag, so the lookup ignores case.
    db::Tag4* t = db::D4TAG(d, "deleted_t");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(db::T4EXPR(t), "UPPER(LNAME)+STR(RECNO(),10,0)");
    EXPECT_STREQ(db::T4FILTER(t), "DELETED()");
    EXPECT_EQ(db::T4DESCENDING(t), 0);
    db::D4TAG_SELECT(d, t);
    EXPECT_EQ(db::D4TAG_SELECTED(d), t);
    // SetUp only creates the table, so this tag has no key and going to the top reports the end of
    // the file at once.
    EXPECT_EQ(db::D4TOP(d), db::r4eof);
    EXPECT_TRUE(db::D4EOF(d));
}

TEST_F(ContactIndex, AnotherProcessesChangesAreSeenAtTheNextMove) {
    Rng rng(5);
    fill(300, rng);
    db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
    // Positions this handle in the tag before the peer changes the file, so the walk below has to
    // notice changes made behind its back.
    ASSERT_EQ(db::D4TOP(d), 0);
    enginetest::PeerProcess peer;
    ASSERT_EQ(peer.ask("open " + path), "rc 0");
    ASSERT_EQ(peer.ask("append LNAME=AAAA FNAME=First"), "rc 0 301");
    // The new key sorts before the others and the renamed record 5 after them, which the top and
    // bottom moves below confirm. The company stays blank, as expectedNameOrder does not use it.
    all[301] = {"AAAA", "First", ""};
    ASSERT_EQ(peer.ask("go 5"), "rc 0");
    peer.send("assign LNAME Zzzz");
    ASSERT_EQ(peer.read(), "ok");
    ASSERT_EQ(peer.ask("flush"), "rc 0");
    all[5].lname = "Zzzz";
    EXPECT_EQ(walk(d), expectedNameOrder(all, false));
    ASSERT_EQ(db::D4BOTTOM(d), 0);
    EXPECT_EQ(db::D4RECNO(d), 5);
    ASSERT_EQ(db::D4TOP(d), 0);
    EXPECT_EQ(db::D4RECNO(d), 301);

    // standing in the middle (pages cached): a key the peer adds right after this record is
    // the next one we move to, and one it adds right before is the previous one
    ASSERT_EQ(db::D4SEEK(d, "SMITH"), 0);
    // One step forward and one back return to the same record with its neighbourhood already read.
    ASSERT_EQ(db::D4SKIP(d, 1), 0);
    ASSERT_EQ(db::D4SKIP(d, -1), 0);
    long here = db::D4RECNO(d);
    std::string f = enginetest::fieldText(d, "FNAME");
    // One more letter puts the new key just behind the current one, because that key has a blank
    // where the new one has the A.
    ASSERT_EQ(peer.ask("append LNAME=Smith FNAME=" + f + "a"), "rc 0 302");
    EXPECT_EQ(db::D4SKIP(d, 1), 0);
    EXPECT_EQ(db::D4RECNO(d), 302);
    ASSERT_EQ(db::D4SKIP(d, -1), 0);
    EXPECT_EQ(db::D4RECNO(d), here);
    ASSERT_EQ(peer.ask("go " + std::to_string(here)), "rc 0");
    peer.send("assign LNAME Aaaa");  // moves away from between its neighbours
    ASSERT_EQ(peer.read(), "ok");
    ASSERT_EQ(peer.ask("flush"), "rc 0");
    ASSERT_EQ(db::D4SKIP(d, 1), 0);  // from where the record was: on to the new one
    EXPECT_EQ(db::D4RECNO(d), 302);
}

// A writer that died half-way leaves the update mark: this handle's updates and moves are
// refused (the lock is released again), new opens fail with 70, and I4CREATE mends it.
TEST_F(ContactIndex, AnIndexLeftHalfWrittenStopsUpdatesUntilItIsRebuilt) {
    Rng rng(8);
    fill(50, rng);
    // Cuts off the three letters of "dbf" and keeps the dot.
    std::string mdx = path.substr(0, path.size() - 3) + "mdx";
    std::string b = enginetest::readFile(mdx);
    // Sets the update mark in the index header directly, as if a writer had stopped before
    // clearing it. The table is still open in d, so its next operation has to notice.
    b[52] = 1;
    enginetest::writeFile(mdx, b);

    EXPECT_EQ(appendContact(d, rng, "Late", "Comer"), db::e4index);
    EXPECT_NE(std::string(db::E4TEXT(c4)).find("half-written"), std::string::npos)
        << db::E4TEXT(c4);
    EXPECT_EQ(db::D4RECCOUNT(d), 50);  // the record was not written either
    db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
    EXPECT_EQ(db::D4TOP(d), db::e4index);
    db::Code4 other;
    EXPECT_EQ(db::D4OPEN(other, path), nullptr);  // would wait for ever if the lock were kept
    // Reading the code also clears it, so this context starts its second open at the end without
    // an error.
    EXPECT_EQ(db::E4SET(other, 0), db::r4noOpen);

    ASSERT_EQ(db::I4CREATE(d, nullptr, tv::ContactTags()), 0) << db::E4TEXT(c4);
    ASSERT_EQ(appendContact(d, rng, "Late", "Comer"), 0) << db::E4TEXT(c4);
    // The refused append used up no record number, so this one is 51, following the 50 from fill.
    all[51] = {"Late", "Comer", ""};
    expectTagsRight("after the rebuild");
    db::Data4* d2 = db::D4OPEN(other, path);
    ASSERT_NE(d2, nullptr) << db::E4TEXT(other);
    db::D4CLOSE(d2);
}

TEST(CallLogIndex, DescendingTagsRunFromTheNewest) {
    auto path = enginetest::tempPath("tvlog.dbf").string();
    const db::Field4Info* f = callLogFields();
    static const db::Tag4Info t[] = {
        {"DATE_T", "UPPER(CALL_DATE+CALL_TIME)", ".NOT. DELETED()", 0, 1},
        {"NAME_T", "UPPER(CALL_LNAME)", ".NOT. DELETED()", 0, 0},
        {nullptr, nullptr, nullptr, 0, 0}};
    db::Code4 c4;
    db::Data4* d = db::D4CREATE(c4, path, f, t);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    Rng rng(9);
    std::vector<std::pair<std::string, long>> stamps;
    for (long i = 1; i <= 1500; ++i) {
        // Eight characters and the terminating zero each. The fixed width lets date and time
        // joined as text compare in order of time.
        char date[9], time[9];
        randomStamp(rng, date, time);
        ASSERT_EQ(appendCall(d, date, time, i % 2 ? "Manual Dial" : rng.word(3, 9).c_str()), 0);
        stamps.emplace_back(std::string(date) + time, i);
    }
    // newest first; equal stamps in record order
    std::stable_sort(stamps.begin(), stamps.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<long> want;
    for (const auto& s : stamps) {
        want.push_back(s.second);
    }
    db::D4TAG_SELECT(d, db::D4TAG(d, "DATE_T"));
    EXPECT_EQ(db::T4DESCENDING(db::D4TAG(d, "DATE_T")), 1);
    EXPECT_EQ(walk(d), want);
    EXPECT_EQ(walkBack(d), want);

    // a seek in a descending tag stands on the first key in its order: the newest of 1995
    long newest1995 = 0;
    // The list is sorted newest first, so the first match is the newest call of that year and the
    // loop can stop there.
    for (const auto& s : stamps) {
        if (s.first.compare(0, 4, "1995") == 0) {
            newest1995 = s.second;
            break;
        }
    }
    // The stamps are random, so this makes sure that there is a call from 1995 to seek.
    ASSERT_NE(newest1995, 0);
    EXPECT_EQ(db::D4SEEK(d, "1995"), 0);
    EXPECT_EQ(db::D4RECNO(d), newest1995);
    EXPECT_EQ(db::D4SEEK(d, "2001"), db::r4after);  // newer than all: stands on the newest
    EXPECT_EQ(db::D4RECNO(d), want.front());
    EXPECT_EQ(db::D4SEEK(d, "1989"), db::r4eof);  // older than all
    db::D4CLOSE_ALL(c4);
}

// Twelve tags, whose headers do not all come with the index header's first read, on key and
// filter texts that several tags share: every tag lists what its definition says after the
// build, after reopening, after changes through the reopened handle and after a second
// reopen.
TEST(ManyTags, EveryTagListsItsOwnDefinitionAcrossReopens) {
    auto path = enginetest::tempPath("manytags.dbf").string();
    static const db::Field4Info f[] = {{"A", 'C', 8, 0}, {"B", 'C', 4, 0}, {nullptr, 0, 0, 0}};
    const char* keys[] = {"A", "UPPER(A)", "A+B"};
    const char* filters[] = {".NOT. DELETED()", nullptr, "DELETED()"};
    struct Def {
        std::string name;
        int key, filter;
        bool descending;
    };
    std::vector<Def> defs;
    std::vector<db::Tag4Info> t;
    for (int i = 0; i < 12; ++i) {
        // Tag 7, for example, gets key 1, filter 2 and descending order. Tags 9 to 11 repeat the
        // key and filter of tags 0 to 2 in the opposite direction, so mixing up shared definitions
        // shows.
        defs.push_back({"T" + std::to_string(i), i % 3, (i / 3) % 3, i % 2 == 1});
    }
    // Runs after defs is complete because the entries keep pointers into its strings. Growing the
    // vector moves the strings, and short ones carry their characters with them, so pointers taken
    // earlier would dangle.
    for (const Def& def : defs) {
        t.push_back(
            {def.name.c_str(), keys[def.key], filters[def.filter], 0, def.descending ? 1 : 0});
    }
    t.push_back({nullptr, nullptr, nullptr, 0, 0});
    struct Rec {
        std::string a, b;
        bool deleted = false;
    };
    std::map<long, Rec> all;
    // Fields keep their full width in a key, so "AB" with "CD" becomes "AB", six blanks, "CD" and
    // two blanks. The text must not be longer than n, since the subtraction is unsigned.
    auto pad = [](std::string s, size_t n) { return s.append(n - s.size(), ' '); };
    auto expected = [&](const Def& def) {
        std::vector<std::pair<std::string, long>> want;
        for (const auto& [recno, r] : all) {
            // Filter 0 drops the deleted records, filter 2 the live ones, and filter 1, the null
            // text, drops none.
            if ((def.filter == 0 && r.deleted) || (def.filter == 2 && !r.deleted)) {
                continue;
            }
            std::string k = def.key == 1 ? upper(pad(r.a, 8)) : pad(r.a, 8);
            if (def.key == 2) {
                k += pad(r.b, 4);
            }
            want.emplace_back(k, recno);
        }
        // The records arrive in ascending order and equal keys keep it in both directions, so a
        // descending tag is not simply the ascending list reversed.
        std::stable_sort(want.begin(), want.end(), [&](const auto& x, const auto& y) {
            return def.descending ? x.first > y.first : x.first < y.first;
        });
        std::vector<long> out;
        for (const auto& w : want) {
            out.push_back(w.second);
        }
        return out;
    };
    db::Code4 c4;
    db::Data4* d = db::D4CREATE(c4, path, f, t.data());
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    auto expectEveryTag = [&](const char* when) {
        for (const Def& def : defs) {
            db::D4TAG_SELECT(d, db::D4TAG(d, def.name.c_str()));
            EXPECT_EQ(walk(d), expected(def)) << def.name << " " << when;
        }
        db::D4TAG_SELECT(d, nullptr);
    };
    Rng rng(12);
    for (long r = 1; r <= 600; ++r) {
        Rec rec{rng.word(1, 8), rng.word(1, 4)};
        // A lower-case first letter sorts behind the capitals in A but among them in UPPER(A), so
        // the two keys give different orders.
        if (r % 3 == 0) {
            rec.a[0] = char(std::tolower(static_cast<unsigned char>(rec.a[0])));
        }
        db::D4APPEND_START(d, 0);
        db::D4BLANK(d);
        db::F4ASSIGN(db::D4FIELD(d, "A"), rec.a.c_str());
        db::F4ASSIGN(db::D4FIELD(d, "B"), rec.b.c_str());
        ASSERT_EQ(db::D4APPEND(d), 0) << db::E4TEXT(c4);
        all[r] = rec;
    }
    expectEveryTag("after the build");
    ASSERT_EQ(db::D4CLOSE(d), 0);
    d = db::D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    expectEveryTag("after reopening");
    for (long r = 1; r <= 600; r += 5) {
        ASSERT_EQ(db::D4GO(d, r), 0);
        db::D4DELETE(d);
        all[r].deleted = true;
        // Record 6 and each tenth after it change key and deletion in one flush: the old key has
        // to leave the tags of live records, and the new one has to enter those of deleted
        // records.
        if (r % 2 == 0) {
            all[r].a = rng.word(1, 8);
            db::F4ASSIGN(db::D4FIELD(d, "A"), all[r].a.c_str());
        }
        ASSERT_EQ(db::D4FLUSH(d), 0) << db::E4TEXT(c4);
    }
    expectEveryTag("after changes");
    ASSERT_EQ(db::D4CLOSE(d), 0);
    d = db::D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    expectEveryTag("after the second reopen");
    db::D4CLOSE_ALL(c4);
}

// Numeric and date keys order by value, and a seek converts its text to the key's type.
TEST(TypedKeys, NumericAndDateTagsOrderByValue) {
    auto path = enginetest::tempPath("typed.dbf").string();
    static const db::Field4Info f[] = {
        {"AMOUNT", 'N', 9, 2}, {"BORN", 'D', 8, 0}, {nullptr, 0, 0, 0}};
    static const db::Tag4Info t[] = {
        {"AMOUNT_T", "AMOUNT", nullptr, 0, 0},
        {"BORN_T", "BORN", nullptr, 0, 1},
        {"DAYS_T", "BORN - CTOD('01/01/1900') + AMOUNT", nullptr, 0, 0},
        {nullptr, nullptr, nullptr, 0, 0}};
    db::Code4 c4;
    db::Data4* d = db::D4CREATE(c4, path, f, t);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    struct Row {
        const char *amount, *born;
    } const rows[] = {{"-12.50", "19991231"}, {"3", "19650307"},     {"100", "20010101"},
                      {"-0.01", "18991231"},  {"25.25", "19650308"}, {"3", "        "}};
    for (const Row& r : rows) {
        db::D4APPEND_START(d, 0);
        db::D4BLANK(d);
        db::F4ASSIGN(db::D4FIELD(d, "AMOUNT"), r.amount);
        db::F4ASSIGN(db::D4FIELD(d, "BORN"), r.born);
        ASSERT_EQ(db::D4APPEND(d), 0) << db::E4TEXT(c4);
    }
    db::D4TAG_SELECT(d, db::D4TAG(d, "AMOUNT_T"));
    // As right-aligned text, -0.01 would come before -12.50; by value, record 1 is first. The two
    // records with 3 stay in record order, 2 before 6.
    EXPECT_EQ(walk(d), (std::vector<long>{1, 4, 2, 6, 5, 3}));
    EXPECT_EQ(db::D4SEEK(d, "3"), 0);
    EXPECT_EQ(db::D4RECNO(d), 2);
    // No amount equals 4, so the seek stands on the next greater one, 25.25 in record 5.
    EXPECT_EQ(db::D4SEEK(d, "4"), db::r4after);
    EXPECT_EQ(db::D4RECNO(d), 5);
    db::D4TAG_SELECT(d, db::D4TAG(d, "BORN_T"));  // descending; the blank date is the oldest
    EXPECT_EQ(walk(d), (std::vector<long>{3, 1, 5, 2, 4, 6}));
    EXPECT_EQ(db::D4SEEK(d, "19650307"), 0);
    EXPECT_EQ(db::D4RECNO(d), 2);
    db::D4TAG_SELECT(d, db::D4TAG(d, "DAYS_T"));
    // Only the count is checked: the record with the blank date must have a key here too.
    EXPECT_EQ(walk(d).size(), 6u);
    db::D4CLOSE_ALL(c4);
}

// Damaged or missing index files: the open fails with 70 (never a crash or hang), and
// I4CREATE on a table opened without its index makes it whole again.
TEST(DamagedIndex, OpenFailsWith70AndARebuildMendsIt) {
    struct Damage {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*apply)(const std::string& mdx);
    } const cases[] = {
        {"missing", [](const std::string& m) { fs::remove(m); }},
        {"truncated", [](const std::string& m) { fs::resize_file(m, 1000); }},
        {"garbage header",
         [](const std::string& m) {
             std::string b = enginetest::readFile(m);
             for (size_t i = 0; i < 600; ++i) {
                 b[i] = char(i * 37);
             }
             enginetest::writeFile(m, b);
         }},
        {"interrupted update",
         [](const std::string& m) {
             std::string b = enginetest::readFile(m);
             b[52] = 1;
             enginetest::writeFile(m, b);
         }},
        {"root outside the file",
         [](const std::string& m) {
             std::string b = enginetest::readFile(m);
             // This is where the loop test below reads the root of NAME_T, low byte first. With
             // these bytes the root is at least unit 8,388,607 of 512 bytes, almost 4 GiB into the
             // file.
             b[2048] = char(0xFF);
             b[2049] = char(0xFF);
             b[2050] = char(0x7F);
             enginetest::writeFile(m, b);
         }},
        {"half the pages cut off",
         [](const std::string& m) { fs::resize_file(m, fs::file_size(m) / 2); }},
    };
    for (const Damage& dmg : cases) {
        SCOPED_TRACE(dmg.what);
        auto path =
            enginetest::tempPath("damaged" + std::to_string(&dmg - cases) + ".dbf").string();
        db::Code4 c4;
        db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), tv::ContactTags());
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        Rng rng(1);
        for (int i = 0; i < 400; ++i) {
            ASSERT_EQ(appendContact(d, rng, rng.word(3, 10), "X"), 0);
        }
        db::D4CLOSE(d);
        std::string mdx = path.substr(0, path.size() - 3) + "mdx";
        ASSERT_TRUE(fs::exists(mdx));
        dmg.apply(mdx);
        // Clears the code first, so that what is read after the failed open comes from that open.
        db::E4SET(c4, 0);
        EXPECT_EQ(db::D4OPEN(c4, path), nullptr);
        EXPECT_EQ(db::E4SET(c4, 0), db::r4noOpen);
        // Opens the table without its index, which leaves d usable for the rebuild although the
        // .MDX file is damaged or gone.
        c4.autoOpen = 0;
        d = db::D4OPEN(c4, path);
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        ASSERT_EQ(db::I4CREATE(d, nullptr, tv::ContactTags()), 0) << db::E4TEXT(c4);
        db::D4CLOSE(d);
        // Switched back on, so this open has to accept the rebuilt index together with the table.
        c4.autoOpen = 1;
        d = db::D4OPEN(c4, path);
        ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
        db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
        EXPECT_EQ(walk(d).size(), 400u);
        db::D4CLOSE(d);
    }
}

// A page that points back at the root (a loop) is caught while moving, not followed forever.
TEST(DamagedIndex, LoopingPagesGiveAnErrorNotAHang) {
    auto path = enginetest::tempPath("loop.dbf").string();
    db::Code4 c4;
    db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), tv::ContactTags());
    ASSERT_NE(d, nullptr);
    Rng rng(2);
    // The number of records matters: the root must have children, or there is no child pointer to
    // bend.
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(appendContact(d, rng, rng.word(3, 10), "X"), 0);
    }
    db::D4CLOSE(d);
    std::string mdx = path.substr(0, path.size() - 3) + "mdx";
    std::string b = enginetest::readFile(mdx);
    // NAME_T: its header page is unit 4; make the root's first child pointer the root itself
    uint32_t root = db::getLe32(b.data() + 2048);
    size_t first = size_t(root) * 512 + 8;
    // Copies the four bytes as they are stored, so no byte order conversion is needed.
    std::memcpy(&b[first], &b[2048], 4);
    enginetest::writeFile(mdx, b);
    d = db::D4OPEN(c4, path);
    // Unlike the damage in the test above, this passes the open. It shows when D4TOP follows the
    // first child pointers down and comes back to the root.
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
    EXPECT_EQ(db::D4TOP(d), db::e4index);
    EXPECT_NE(std::string(db::E4TEXT(c4)).find("loop"), std::string::npos) << db::E4TEXT(c4);
    db::D4CLOSE(d);
}

}  // namespace

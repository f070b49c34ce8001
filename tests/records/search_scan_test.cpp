// The extended search and the deleted records list on real contact files.
#include <gtest/gtest.h>

#include "core/app.h"
#include "core/contact_store.h"
#include "records/deleted_list.h"
#include "records/search_scan.h"
#include "tests/records/records_fixture.h"

namespace {

using records::SearchOptions;
using records::SearchScan;
using testenv::Fields;

// Each test builds its own contact file, opens it through the base fixture and compares record
// numbers, which count from 1 in the order MakeContacts is given the records.
class SearchScanTest : public testenv::RecordsTest {
  protected:
    std::vector<long> recnos(const SearchScan& s) {
        std::vector<long> out;
        for (const auto& m : s.matches())
            out.push_back(m.recno);
        return out;
    }
    // A fresh scan per call, so no matches or counts carry over between runs; `found` is replaced,
    // not appended to, and `lastPassed` keeps the count after the scan itself is gone.
    SearchScan::State run(const char* keyword, SearchOptions o, std::vector<long>* found) {
        SearchScan s(app.contactFile, QByteArray(keyword), o);
        const auto state = s.run();
        *found = recnos(s);
        lastPassed = s.passed();
        return state;
    }
    unsigned long lastPassed = 0;
};

TEST_F(SearchScanTest, MatchesInSortOrderAcrossFieldsNotesAndCase) {
    testenv::MakeContacts(file("T.DBF"), {{{"LNAME", "Smith"}, {"FNAME", "Zoe"}, {"CITY", "York"}},
                                          {{"LNAME", "Adams"}, {"COMPANY", "Smithers Ltd"}},
                                          {{"LNAME", "Brown"}, {"MEMO", "met smith at the fair"}},
                                          {{"LNAME", "Deleted Smith"}, {"*", "1"}}});
    ASSERT_TRUE(open(file("T.DBF")));
    std::vector<long> found;
    SearchOptions o;  // ignore case on, as the dialog opens
    EXPECT_EQ(run("smith", o, &found), SearchScan::State::Done);
    EXPECT_EQ(found, (std::vector<long>{2, 1}));  // name order: Adams, Smith; deleted left out
    EXPECT_EQ(lastPassed, 4u);                    // every record read once, the deleted one too
    o.includeNotes = true;
    EXPECT_EQ(run("smith", o, &found), SearchScan::State::Done);
    // Record 3 holds the word only in its MEMO, so it joins once notes are included, and Brown
    // sorts between Adams and Smith.
    EXPECT_EQ(found, (std::vector<long>{2, 3, 1}));
    o.ignoreCase = false;
    EXPECT_EQ(run("smith", o, &found), SearchScan::State::Done);
    // Notes are still included here. "Smith" and "Smithers" have a capital S, so only the
    // lower-case "smith" in the note of record 3 is left.
    EXPECT_EQ(found, (std::vector<long>{3}));
    o.stopOnFirstMatch = true;
    o.ignoreCase = true;
    EXPECT_EQ(run("smith", o, &found), SearchScan::State::Done);
    // First means first in name order: Adams is record 2, though record 1 also matches and comes
    // earlier in the file.
    EXPECT_EQ(found, (std::vector<long>{2}));
    SearchScan rows(app.contactFile, QByteArray("york"), SearchOptions{});
    rows.run();
    ASSERT_EQ(rows.matches().size(), 1u);
    // The row shows the name and two further columns, both empty here; the city that matched is
    // not part of it.
    EXPECT_EQ(rows.matches()[0].row, QStringLiteral("Smith, Zoe\t\t"));
}

TEST_F(SearchScanTest, BlankKeywordFindsEachRecordOnceAndNothingInAnEmptyFile) {
    testenv::MakeContacts(file("E.DBF"), {});
    ASSERT_TRUE(open(file("E.DBF")));
    std::vector<long> found;
    // With no records even a keyword that matches everything ends as Done, not as an error.
    EXPECT_EQ(run("  ", SearchOptions{}, &found), SearchScan::State::Done);
    EXPECT_TRUE(found.empty());
    testenv::MakeContacts(file("T.DBF"), {{{"LNAME", "A"}}, {{"LNAME", "B"}}, {{"LNAME", "C"}}});
    ASSERT_TRUE(reopen(file("T.DBF")));
    EXPECT_EQ(run("  ", SearchOptions{}, &found), SearchScan::State::Done);
    EXPECT_EQ(found, (std::vector<long>{1, 2, 3}));
}

TEST_F(SearchScanTest, AHundredMatchesCapTheSearchWhereverTheyStop) {
    // Exactly 100 matches already count as Capped, the same as 150, so Capped does not prove that
    // more matches exist.
    for (int total : {100, 150}) {
        std::vector<Fields> recs;
        for (int i = 0; i < total; ++i)
            recs.push_back({{"LNAME", "Name" + std::to_string(1000 + i)}, {"CITY", "Leeds"}});
        const auto path = file("T" + std::to_string(total) + ".DBF");
        testenv::MakeContacts(path, recs);
        ASSERT_TRUE(reopen(path));
        std::vector<long> found;
        EXPECT_EQ(run("leeds", SearchOptions{}, &found), SearchScan::State::Capped) << total;
        EXPECT_EQ(found.size(), 100u);
        // Counting from 1000 keeps all names the same length, so name order equals record order
        // and the hundredth match is record 100.
        EXPECT_EQ(found.back(), 100);
        EXPECT_EQ(lastPassed, unsigned(total));  // the first pass reads the whole file
    }
}

TEST_F(SearchScanTest, StepsGoOnWhereTheyStoppedAndListWhatTheRecordsHoldNow) {
    std::vector<Fields> recs;
    for (int i = 0; i < 50; ++i)
        recs.push_back({{"LNAME", "N" + std::to_string(100 + i)}, {"COMPANY", "Acme"}});
    testenv::MakeContacts(file("T.DBF"), recs);
    ASSERT_TRUE(open(file("T.DBF")));
    SearchScan s(app.contactFile, QByteArray("acme"), SearchOptions{});
    EXPECT_EQ(s.step(10), SearchScan::State::Running);
    EXPECT_EQ(s.passed(), 10u);
    // One step of 10 and these four make 50 records passed, yet the state stays Running because
    // the matches have still to be put in order.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.step(10), SearchScan::State::Running);
    EXPECT_EQ(s.passed(), 50u);
    EXPECT_TRUE(s.matches().empty());  // the file is read; the order comes next
    // Another user changes two matching records meanwhile.
    testenv::RecordsPeer peer(file("T.DBF"));
    // Both records matched when they were read, and they are the first and last by name (N100 and
    // N149), so a stale result would show at either end of the list.
    ASSERT_EQ(peer.ask("set 1 COMPANY Other"), "ok");
    ASSERT_EQ(peer.ask("set 50 COMPANY None"), "ok");
    while (s.step(7) == SearchScan::State::Running) {
    }
    EXPECT_EQ(s.state(), SearchScan::State::Done);
    // 50 matches less the two changed ones leaves 48, running from record 2 to record 49.
    ASSERT_EQ(s.matches().size(), 48u);
    EXPECT_EQ(s.matches().front().recno, 2);
    EXPECT_EQ(s.matches().back().recno, 49);
}

TEST_F(SearchScanTest, DeletedRecordsInNameOrderAtMostAHundredAndOne) {
    // One total below the limit of 101 rows, one exactly on it and one above it.
    for (int total : {5, 101, 150}) {
        std::vector<Fields> recs;
        // Names fall as record numbers rise: with 5 records, record 1 is del9999 and record 5 is
        // del9995, so name order is the reverse of file order.
        for (int i = 0; i < total; ++i)
            recs.push_back({{"LNAME", "del" + std::to_string(9999 - i)}, {"*", "1"}});
        // The one live record would sort ahead of every "del" name, so it would take the front row
        // if the listing let it in.
        recs.push_back({{"LNAME", "Alive"}});
        const auto path = file("D" + std::to_string(total) + ".DBF");
        testenv::MakeContacts(path, recs);
        ASSERT_TRUE(reopen(path));
        const records::DeletedListing l = records::ListDeletedRecords(app.contactFile);
        EXPECT_EQ(l.rows.size(), std::size_t(std::min(total, 101))) << total;
        // A full list of 101 rows is reported as capped even when the file holds exactly 101
        // deleted records.
        EXPECT_EQ(l.capped, total >= 101);
        EXPECT_EQ(l.rows.front().recno, total);  // DEL9999-total+1 sorts first
        EXPECT_EQ(l.rows.front().row, QStringLiteral("del%1\t\t").arg(9999 - total + 1));
    }
}

}  // namespace

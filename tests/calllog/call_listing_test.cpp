// The listing against a plain reading of the file: for periods and names of every size
// (read on DATE_T or on NAME_T, whichever is shorter) the calls listed, their order and
// their totals are those a filter over every record gives.
#include <algorithm>
#include <filesystem>
#include <random>

#include "calllog/call_listing.h"
#include "calllog/call_log_store.h"
#include "tests/calllog/log_fixture.h"

using namespace logtest;
namespace fs = std::filesystem;

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// What a query must list, from every live record read in file order.
std::vector<long> Expected(const std::vector<StoredCall>& log, const tv::LogQuery& q,
                           std::int64_t& seconds) {
    std::vector<const StoredCall*> hits;
    for (const StoredCall& c : log)
        if (!c.deleted && c.date >= q.start && c.date <= q.end &&
            (q.name.empty() || Upper(c.lname) == q.name))
            hits.push_back(&c);
    std::stable_sort(hits.begin(), hits.end(), [](const StoredCall* a, const StoredCall* b) {
        if (a->date != b->date)
            return a->date > b->date;
        if (a->time != b->time)
            return a->time > b->time;
        return a->recno < b->recno;
    });
    std::vector<long> out;
    seconds = 0;
    for (const StoredCall* c : hits) {
        out.push_back(c->recno);
        seconds += tv::ConnectSeconds(c->connect).value_or(0);
    }
    return out;
}

}  // namespace

TEST(CallListing, ListsWhatAFilterOverEveryRecordGives) {
    fs::remove(LogPath());
    const char* names[] = {"Smith", "SMITH",     "smith", "Smithson", "Jones",
                           "jones", "M\xFCller", "Lee",   "Lee ",     "O'Brien"};
    std::mt19937 rng(42);
    {
        tv::CallLogStore store;
        ASSERT_EQ(store.openLog(), 0);
        long day = db::DATE4LONG("20250101");
        for (int i = 0; i < 3000; ++i) {
            if (rng() % 6 == 0)
                ++day;
            char date[16] = {};
            db::DATE4ASSIGN(date, day);
            char time[16];
            std::snprintf(time, sizeof time, "%02u:%02u:%02u", unsigned(8 + rng() % 2),
                          unsigned(rng() % 3), unsigned(rng() % 4));
            // The rare name appears a few times, the common ones often.
            const char* name = rng() % 100 == 0 ? "Rare" : names[rng() % 10];
            std::string connect =
                rng() % 7 == 0 ? ""
                               : std::to_string(rng() % 90) + ":" + std::to_string(10 + rng() % 50);
            ASSERT_EQ(store.append(Call(name, date, time, connect)), 0);
        }
        for (long r = 5; r < 3000; r += 37)
            ASSERT_EQ(store.DeleteRecord(r), 0);
    }
    const std::vector<StoredCall> log = ReadLog();
    const std::string last = log.back().date;
    struct Case {
        const char* start;
        const char* end;
        const char* name;
    };
    const Case cases[] = {
        {"20250101", "20991231", "RARE"},    {"20250101", "20991231", "SMITH"},
        {"20250110", "20250111", "SMITH"},   {"20250201", "20250228", "JONES"},
        {"20250101", "20991231", ""},        {"20250301", "20250301", ""},
        {"20250101", "20991231", "LEE"},     {"20250101", "20991231", "M\xFCLLER"},
        {"20250105", "20250420", "O'BRIEN"}, {"20250101", "20991231", "NOBODY"},
        {"20300101", "20301231", "SMITH"},
    };
    tv::CallLogStore store;
    ASSERT_EQ(store.openLog(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end + " " + c.name);
        const tv::LogQuery q{c.start, c.end, c.name};
        tv::CallListing listing(store);
        ASSERT_EQ(listing.start(q, 10), 0) << listing.errorText();
        if (q.name == "RARE") {
            // A rare name over the whole log is read on NAME_T, complete at once (on DATE_T
            // ten calls would be a first piece of its thirty).
            EXPECT_TRUE(listing.complete());
        }
        while (!listing.complete())
            ASSERT_EQ(listing.fetch(97), 0);
        std::vector<long> got;
        for (const tv::ListedCall& call : listing.calls())
            got.push_back(call.recno);
        std::int64_t seconds = 0;
        EXPECT_EQ(got, Expected(log, q, seconds));
        EXPECT_EQ(listing.totals().connectSeconds, seconds);
        EXPECT_EQ(listing.totals().listed, int(got.size()));
        EXPECT_EQ(listing.totals().logged, 3000);
    }
    // The full list: every live call, newest first.
    tv::CallListing all(store);
    ASSERT_EQ(all.start({}), 0);
    ASSERT_EQ(all.fetchAll(), 0);
    std::int64_t seconds = 0;
    std::vector<long> got;
    for (const tv::ListedCall& call : all.calls())
        got.push_back(call.recno);
    EXPECT_EQ(got, Expected(log, {"00000000", "99999999", ""}, seconds));
    EXPECT_EQ(all.periodEnd(), last);
    EXPECT_EQ(all.periodStart(), log.front().date);
}

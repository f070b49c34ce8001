// The call log against SQLite on the same 100,000 calls:
//   log_open_vs_sqlite   open the log and fill the viewer's first page newest first, against
//                        SQLite opening its database and selecting the same page by a
//                        descending index on date and time;
//   log_query_vs_sqlite  list a 30-day period's calls to one last name with their totals on
//                        the open log, against SQLite's indexed range query with the name
//                        condition, summing the same connect times.
// Also prints log_fill_100k value=<s>: the viewer reading the whole log (what it does while
// idle after the first page). The files are made once in $BENCH_DIR and reused.

#include <sqlite3.h>

#include <QApplication>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "calllog/call_listing.h"
#include "calllog/call_log_store.h"
#include "calllog/connect_time.h"
#include "calllog/log_viewer.h"
#include "core/app.h"
#include "engine/dbengine.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace {

// The generated files are reused, so changing this count or anything in MakeCalls has no effect
// until one of the two files is deleted from the bench directory.
constexpr int kCalls = 100000;
constexpr int kRuns = 15;
// Dates are YYYYMMDD text, so comparing them as strings also orders them by day. Both ends are
// included: 1 to 30 March makes the 30 days.
constexpr const char* kQueryStart = "20250301";
constexpr const char* kQueryEnd = "20250330";
// Must stay upper case, because the SQLite query compares it with upper(lname). "Smith" and
// "smith" match, "Smithson" does not.
constexpr const char* kQueryName = "SMITH";

// Stands in for a user: a message box ends the benchmark with its text, and everything else does
// nothing or returns an empty choice.
class BenchUi : public ui::Ui {
  public:
    int messageBox(QWidget*, const QString& text, const QString&, unsigned) override {
        bench::die("unexpected box: " + text.toStdString());
    }
    void setCursor(ui::Cursor) override {}
    void beep() override {}
    ui::FileChoice openFile(QWidget*, const ui::FileRequest&) override { return {}; }
    ui::FileChoice saveFile(QWidget*, const ui::FileRequest&) override { return {}; }
    void winHelp(const QString&, ui::HelpCommand, int) override {}
};

// 100,000 calls over three years, about 90 a day, one in 200 to a Smith.
std::vector<tv::CallEntry> MakeCalls() {
    static const char* names[] = {"Adams", "Baker", "Clark", "Dunn",  "Evans", "Fox",
                                  "Green", "Hill",  "Irwin", "Jones", "King",  "Lee"};
    // The fixed seed gives the same calls every time. Adding, removing or reordering a draw
    // changes all the calls after it.
    std::mt19937 rng(1995);
    std::vector<tv::CallEntry> calls;
    long day = db::DATE4LONG("20230101");
    int second = 8 * 3600;
    for (int i = 0; i < kCalls; ++i) {
        // Gaps run from 1 to 600 seconds, about 300 on average, so a ten-hour day holds roughly
        // 120 calls and the last ones fall in April 2025. The calls must reach past kQueryStart,
        // or the query finds nothing and main stops.
        second += 1 + int(rng() % 600);
        // At 18:00 or later the call moves to the next day, between 8:00:00 and 8:09:59. Calls are
        // thus made in rising order of date and time, with no two at the same moment, so newest
        // first has only one possible order.
        if (second >= 18 * 3600) {
            ++day;
            second = 8 * 3600 + int(rng() % 600);
        }
        tv::CallEntry e;
        e.mode = tv::CallMode::Record;
        e.lastName = rng() % 200 == 0 ? "Smith" : names[rng() % 12];
        // Half of all names get "son", and half of the resulting Smithsons then become lower-case
        // "smith". Of the one in 200 about three quarters match the query, or some 13 calls in the
        // 30 days, while Smithson checks that a longer name is left out.
        e.lastName += rng() % 2 ? "" : "son";
        if (e.lastName == "Smithson" && rng() % 2)
            e.lastName = "smith";
        e.firstName = "Pat";
        e.company = "Company " + std::to_string(rng() % 1000);
        e.recno = long(rng() % 5000) + 1;
        e.number = "555 " + std::to_string(1000 + rng() % 9000);
        const unsigned secs = rng() % 4000;
        // One call in ten has no connect time. The others are m:ss below an hour and h:mm:ss from
        // there: 245 gives "4:05" and 3725 gives "1:02:05".
        e.connectTime = rng() % 10 == 0 ? std::string()
                        : secs >= 3600
                            ? std::to_string(secs / 3600) + ":" +
                                  std::to_string(secs / 60 % 60 / 10) +
                                  std::to_string(secs / 60 % 10) + ":" +
                                  std::to_string(secs % 60 / 10) + std::to_string(secs % 10)
                            : std::to_string(secs / 60) + ":" + std::to_string(secs % 60 / 10) +
                                  std::to_string(secs % 10);
        e.note = rng() % 5 == 0 ? "call back about order " + std::to_string(i) : std::string();
        // Zeroed so that the text ends properly when it is copied into e.date as a C string.
        char date[16] = {};
        db::DATE4ASSIGN(date, day);
        e.date = date;
        char time[16];
        // The zero padding makes text order equal time order, which SQLite's ORDER BY on the time
        // column needs.
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", second / 3600, second / 60 % 60,
                      second % 60);
        e.time = time;
        calls.push_back(std::move(e));
    }
    return calls;
}

void MakeLog(const std::string& path, const std::vector<tv::CallEntry>& calls) {
    // All three files go, so that the calls are not appended to an older log or paired with its
    // index or notes. Removing a file that does not exist is no error.
    for (const char* ext : {".DBF", ".MDX", ".DBT"})
        fs::remove(fs::path(path).replace_extension(ext));
    tv::CallLogStore store(path);
    if (store.openLog() != 0)
        bench::die("create: " + store.errorText());
    for (const tv::CallEntry& e : calls)
        if (store.append(e) != 0)
            bench::die("append: " + store.errorText());
}

// Runs all the statements in the string, which is how CREATE TABLE and BEGIN share one call.
void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK)
        bench::die(std::string("sqlite: ") + (err ? err : "?"));
}

void MakeSqlite(const std::string& path, const std::vector<tv::CallEntry>& calls) {
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The BEGIN puts all the inserts into one transaction, ended by the COMMIT below. Without it
    // each insert would be committed on its own, which is far slower.
    Exec(db,
         "CREATE TABLE calls(recno INTEGER PRIMARY KEY, date TEXT, time TEXT, lname TEXT, "
         "fname TEXT, phone TEXT, company TEXT, connect TEXT, memo TEXT); BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO calls VALUES(?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
    long recno = 0;
    for (const tv::CallEntry& e : calls) {
        sqlite3_bind_int64(ins, 1, ++recno);
        // The order must match the table's columns from date to memo. SQLite numbers parameters
        // from 1 and recno takes the first, so text k goes to parameter k + 2.
        const std::string* texts[] = {&e.date,   &e.time,    &e.lastName,    &e.firstName,
                                      &e.number, &e.company, &e.connectTime, &e.note};
        // SQLITE_STATIC makes SQLite use the strings in place. That holds because calls outlives
        // the statement and is not changed.
        for (int k = 0; k < 8; ++k)
            sqlite3_bind_text(ins, k + 2, texts[k]->c_str(), -1, SQLITE_STATIC);
        sqlite3_step(ins);
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    // The index has the same columns and directions as the ORDER BY of both queries, so SQLite can
    // read rows newest first without sorting. Creating it after the inserts avoids updating it for
    // every row.
    Exec(db, "COMMIT; CREATE INDEX calls_newest ON calls(date DESC, time DESC);");
    sqlite3_close(db);
}

// Copies the text, since SQLite's pointer is good only until the next step or finalize. A NULL
// column gives an empty string.
std::string Column(sqlite3_stmt* st, int k) {
    const unsigned char* t = sqlite3_column_text(st, k);
    return t ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform on construction; offscreen
    // lets the viewer run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    BenchUi benchUi;
    tv::App app(benchUi);
    const char* dirEnv = std::getenv("BENCH_DIR");
    const fs::path dir = argc > 1 ? fs::path(argv[1])
                         : dirEnv ? fs::path(dirEnv)
                                  : fs::path("/tmp/telvora-bench");
    fs::create_directories(dir);
    const std::string log = (dir / "TVLOG.DBF").string();
    const std::string sql = (dir / "tvlog.sqlite").string();
    // If either file is missing both are made again, so that they hold the same calls.
    if (!fs::exists(log) || !fs::exists(sql)) {
        const std::vector<tv::CallEntry> calls = MakeCalls();
        MakeLog(log, calls);
        MakeSqlite(sql, calls);
    }

    // Adds up the sizes of what both sides produce, so that the work has a used result and cannot
    // be optimized away.
    std::size_t sink = 0;
    std::vector<double> ours, peer;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(bench::seconds([&] {
            tv::LogViewer viewer(nullptr, log);
            if (!viewer.open())
                bench::die("open failed");
            tv::CallListModel& m = viewer.model();
            for (int r = 0; r < int(tv::kFirstPageCalls) && r < m.rowCount(); ++r)
                sink += std::size_t(m.data(m.index(r, 0), Qt::DisplayRole).toString().size());
        }));
        // Opening, preparing and closing are inside the timing, as the viewer's construction and
        // opening are on the other side.
        peer.push_back(bench::seconds([&] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(sql.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT recno, date, time, lname, fname, phone, company, connect "
                               "FROM calls ORDER BY date DESC, time DESC LIMIT ?1",
                               -1, &st, nullptr);
            sqlite3_bind_int(st, 1, int(tv::kFirstPageCalls));
            while (sqlite3_step(st) == SQLITE_ROW) {
                tv::ListedCall c;
                c.recno = long(sqlite3_column_int64(st, 0));
                c.date = Column(st, 1);
                c.time = Column(st, 2);
                c.lastName = Column(st, 3);
                c.firstName = Column(st, 4);
                c.phone = Column(st, 5);
                c.company = Column(st, 6);
                c.connect = Column(st, 7);
                // Each row is also made into a display line, so SQLite's time includes the
                // formatting and not just the fetching.
                sink += std::size_t(tv::CallLine(c, false).size());
            }
            sqlite3_finalize(st);
            sqlite3_close(db);
        }));
    }
    bench::line("log_open_vs_sqlite", bench::median(ours), bench::median(peer), 6);

    // Both the log and the database are opened once, outside the timing, so the runs below measure
    // only the query.
    tv::CallLogStore store(log);
    if (store.openLog() != 0)
        bench::die("open: " + store.errorText());
    sqlite3* db = nullptr;
    sqlite3_open_v2(sql.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    ours.clear();
    peer.clear();
    std::int64_t oursTotal = 0, peerTotal = 0;
    int oursListed = 0, peerListed = 0;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(bench::seconds([&] {
            tv::CallListing listing(store);
            if (listing.start({kQueryStart, kQueryEnd, kQueryName}) != 0 || listing.fetchAll() != 0)
                bench::die("query: " + listing.errorText());
            for (const tv::ListedCall& c : listing.calls())
                sink += std::size_t(tv::CallLine(c, true).size());
            oursTotal = listing.totals().connectSeconds;
            oursListed = listing.totals().listed;
        }));
        peer.push_back(bench::seconds([&] {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT recno, date, time, lname, fname, phone, company, connect "
                               "FROM calls WHERE date >= ?1 AND date <= ?2 AND upper(lname) = ?3 "
                               "ORDER BY date DESC, time DESC",
                               -1, &st, nullptr);
            sqlite3_bind_text(st, 1, kQueryStart, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, kQueryEnd, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, kQueryName, -1, SQLITE_STATIC);
            tv::CallTotals totals;
            while (sqlite3_step(st) == SQLITE_ROW) {
                tv::ListedCall c;
                c.recno = long(sqlite3_column_int64(st, 0));
                c.date = Column(st, 1);
                c.time = Column(st, 2);
                c.lastName = Column(st, 3);
                c.firstName = Column(st, 4);
                c.phone = Column(st, 5);
                c.company = Column(st, 6);
                c.connect = Column(st, 7);
                // Totals come from the same connect-time text through CallTotals, so this side
                // pays for parsing it too.
                totals.add(c.connect);
                sink += std::size_t(tv::CallLine(c, true).size());
            }
            sqlite3_finalize(st);
            peerTotal = totals.connectSeconds;
            peerListed = totals.listed;
        }));
    }
    // Compares the last run of each side. Two empty results would agree as well, so finding no
    // calls also counts as a failure.
    if (oursTotal != peerTotal || oursListed != peerListed || oursListed == 0)
        bench::die("the query's results differ: " + std::to_string(oursListed) + " calls " +
                   std::to_string(oursTotal) + " s against " + std::to_string(peerListed) +
                   " calls " + std::to_string(peerTotal) + " s");
    bench::line("log_query_vs_sqlite", bench::median(ours), bench::median(peer), 6);
    sqlite3_close(db);

    // An empty query sets no period and no name, so the whole log is listed. This is timed once,
    // not as a median.
    const double fill = bench::seconds([&] {
        tv::CallListing listing(store);
        if (listing.start({}) != 0 || listing.fetchAll() != 0)
            bench::die("fill: " + listing.errorText());
        sink += listing.calls().size();
    });
    std::printf("log_fill_100k value=%.4f\n", fill);
    // Exit status 0 if anything was read, 1 if nothing was.
    return sink == 0;
}

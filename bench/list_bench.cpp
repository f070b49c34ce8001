// The record list's own overhead: FillFromTop, PageDown (also while another process has the
// file open), ShowFromRecord at a random record
// and a three-letter TypeAhead, each as the list runs them, against the engine alone doing
// the same reads; and opening a 1,000,000-record contact file and building its first page
// against SQLite opening the same data and running the first-page query.
//
// Prints one line per measure: NAME ours=<s> peer=<s> ratio=<ours/peer> (median of runs).
// The contact file is made once in $BENCH_DIR (default /tmp/telvora-bench) and reused.

#include <sqlite3.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/contact_generator.h"
#include "bench/shared_holder.h"
#include "core/contact_file.h"
#include "core/contact_schema.h"
#include "engine/dbengine.h"
#include "listview/list_input.h"
#include "listview/record_list.h"
#include "listview/speed_search.h"
#include "platform/ui.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr long kRecords = 1000000;
constexpr int kRows = 30;  // rows of the list page

// ---- the data ------------------------------------------------------------------------------

// The engine benchmarks' generated contacts, then the production index built in one pass.
void MakeContactFile(const std::string& path) {
    std::string err;
    if (bench::writeContactFile(path, kRecords, err) != 0) {
        std::fprintf(stderr, "generate: %s\n", err.c_str());
        std::exit(1);
    }
    if (bench::buildContactTags(path, err) != 0) {
        std::fprintf(stderr, "index: %s\n", err.c_str());
        std::exit(1);
    }
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The same data in SQLite, with an index for the name order (the key the NAME_T tag has).
void MakeSqlite(const std::string& path) {
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                 "CREATE TABLE contacts(lname TEXT, company TEXT, address TEXT, city TEXT, "
                 "state TEXT, zip TEXT, phone TEXT, homeph TEXT, ext TEXT, fax TEXT, title TEXT, "
                 "depart TEXT, local TEXT, fname TEXT, ismemo INTEGER, name_key TEXT);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO contacts(lname,company,city,state,phone,title,depart,fname,"
                       "ismemo,name_key) VALUES(?,?,?,?,?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    bench::Contact c;
    for (long i = 0; i < kRecords; ++i) {
        bench::generateContact(static_cast<uint64_t>(i), c);
        // Field positions from 1: LNAME 1, COMPANY 2, CITY 4, STATE 5, PHONE 7, TITLE 11,
        // DEPART 12, FNAME 14, ISMEMO 17.
        const int cols[] = {1, 2, 4, 5, 7, 11, 12, 14};
        for (int k = 0; k < 8; ++k)
            sqlite3_bind_text(ins, k + 1, c.field[static_cast<size_t>(cols[k] - 1)].c_str(), -1,
                              SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 9, c.field[16] == "T");
        const std::string key = Upper(Trim(c.field[0])) + " " + Upper(Trim(c.field[13]));
        sqlite3_bind_text(ins, 10, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    char* err = nullptr;
    if (sqlite3_exec(db, "COMMIT; CREATE INDEX name_idx ON contacts(name_key);", nullptr, nullptr,
                     &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
        std::exit(1);
    }
    sqlite3_close(db);
}

// ---- the list without windows ------------------------------------------------------------

class BenchUi : public ui::Ui {
  public:
    int messageBox(QWidget*, const QString&, const QString&, unsigned) override { return ui::IDOK; }
    void setCursor(ui::Cursor) override {}
    void beep() override {}
    ui::FileChoice openFile(QWidget*, const ui::FileRequest&) override { return {}; }
    ui::FileChoice saveFile(QWidget*, const ui::FileRequest&) override { return {}; }
    void winHelp(const QString&, ui::HelpCommand, int) override {}
};

class BenchHost : public listview::RecordListHost {
  public:
    explicit BenchHost(tv::ContactFile& f) : file_(f) {}
    db::Data4* contactData() override { return file_.data(); }
    listview::ColumnConfig& columns() override { return file_.view.columns; }
    bool horizontalScrollOn() override { return false; }
    bool fileReadOnly() override { return false; }
    bool dialBoxOpen() override { return false; }
    ui::Ui& ui() override { return ui_; }
    QWidget* boxOwner() override { return nullptr; }
    int LockRecord(long) override { return 0; }
    void UnlockRecord() override {}
    int ReadContactSummary(long, QString&) override { return 0; }
    int DeleteContact(long) override { return 0; }
    void repaintHeading() override {}

  private:
    tv::ContactFile& file_;
    BenchUi ui_;
};

// ---- the bare engine doing the list's reads ----------------------------------------------

struct EngineReader {
    db::Data4* d;
    const tv::ColumnConfig& cols;
    size_t sink = 0;

    // What a row needs of the current record: the seven column fields, the first name and
    // the memo flag.
    void readRow() {
        for (int k = 0; k < 7; ++k)
            sink += std::strlen(db::F4STR(db::D4FIELD_J(d, cols.choices[k] + 1)));
        sink += std::strlen(db::F4STR(db::D4FIELD_J(d, 14)));
        sink += static_cast<size_t>(db::F4TRUE(db::D4FIELD_J(d, 17)));
        sink += static_cast<size_t>(db::D4RECNO(d));
    }
    bool next() {
        int rc;
        do {
            rc = db::D4SKIP(d, 1);
        } while (rc == 0 && !db::D4EOF(d) && db::D4DELETED(d));
        return rc == 0 && !db::D4EOF(d);
    }
    void pageFrom(long r) {
        db::D4GO(d, r);
        readRow();
        for (int i = 1; i < kRows && next(); ++i)
            readRow();
    }
    // The first page: the records of the page and the one step after it that tells
    // whether the order fits (the reads FillFromTop makes).
    void fill() {
        sink += static_cast<size_t>(db::D4RECCOUNT(d));
        db::D4TOP(d);
        readRow();
        int rows = 1;
        while (rows < kRows && next()) {
            readRow();
            ++rows;
        }
        if (rows == kRows) {
            sink += static_cast<size_t>(db::D4SKIP(d, 1));
            db::D4SKIP(d, -1);
        }
    }
    long seek(const tv::ContactFile& f, const char* key) {
        db::D4TAG_SELECT(d, db::D4TAG(d, f.view.speedTag.c_str()));
        const long rec = db::D4SEEK(d, key) == 0 ? db::D4RECNO(d) : 0;
        db::D4TAG_SELECT(d, db::D4TAG(d, f.view.sortTag.c_str()));
        return rec;
    }
};

// ---- timing ------------------------------------------------------------------------------

volatile size_t ResultSink = 0;

double Seconds(const std::function<void()>& f, int reps) {
    const auto t0 = Clock::now();
    for (int i = 0; i < reps; ++i)
        f();
    return std::chrono::duration<double>(Clock::now() - t0).count() / reps;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs ours and the peer alternately `runs` times, `reps` calls each, and prints the line.
void Compare(const char* name, const std::function<void()>& ours, const std::function<void()>& peer,
             int reps, int runs = 9) {
    std::vector<double> a, b;
    ours();
    peer();  // warm both
    for (int i = 0; i < runs; ++i) {
        a.push_back(Seconds(ours, reps));
        b.push_back(Seconds(peer, reps));
    }
    const double o = Median(a), p = Median(b);
    std::printf("%s ours=%.9f peer=%.9f ratio=%.3f\n", name, o, p, o / p);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bench::holdIfAsked(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const char* dirEnv = std::getenv("BENCH_DIR");
    const fs::path dir = argc > 1 ? fs::path(argv[1])
                         : dirEnv ? fs::path(dirEnv)
                                  : fs::path("/tmp/telvora-bench");
    fs::create_directories(dir);
    const std::string dbf = (dir / "LIST1M.DBF").string();
    const std::string sql = (dir / "list1m.sqlite").string();
    if (!fs::exists(dbf) || !fs::exists(dir / "LIST1M.MDX"))
        MakeContactFile(dbf);
    if (!fs::exists(sql))
        MakeSqlite(sql);

    tv::ContactFile file;
    db::D4INIT(file.code());
    file.setData(db::D4OPEN(file.code(), dbf));
    if (!file.data()) {
        std::fprintf(stderr, "open: %s\n", db::E4TEXT(file.code()));
        return 1;
    }
    db::D4TAG_SELECT(file.data(), db::D4TAG(file.data(), "NAME_T"));

    BenchHost host(file);
    BenchUi ui;
    listview::RecordList list(host);
    listview::SpeedSearch search(file, ui);
    listview::ListInput input(list, search);
    list.setClientSize(700, kRows * list.lineHeight() + 3);
    list.RecomputeLayout();
    EngineReader engine{file.data(), file.view.columns};

    Compare(
        "list_fill_vs_engine", [&] { list.FillFromTop(); }, [&] { engine.fill(); }, 200);

    // Page Down from a page in the middle of the order, starting from the same page each time.
    list.FillFromTop();
    db::D4POSITION_SET(file.data(), 0.5);
    const long middle = db::D4RECNO(file.data());
    list.ShowFromRecord(middle);
    const long bottom = list.RecordOfRow(kRows - 1);
    Compare(
        "list_pagedown_vs_engine",
        [&] {
            list.ShowFromRecord(middle);
            list.PageDown();
        },
        [&] {
            engine.pageFrom(middle);
            engine.pageFrom(bottom);
        },
        200);

    // The same while another process has the file open, as in an office.
    {
        bench::SharedHolder otherUser(dbf);
        Compare(
            "list_shared_pagedown_vs_engine",
            [&] {
                list.ShowFromRecord(middle);
                list.PageDown();
            },
            [&] {
                engine.pageFrom(middle);
                engine.pageFrom(bottom);
            },
            200);
    }

    std::mt19937 rng(7);
    std::vector<long> targets;
    for (int i = 0; i < 256; ++i)
        targets.push_back(1 + static_cast<long>(rng() % kRecords));
    size_t ti = 0, tj = 0;
    Compare(
        "list_show_vs_engine", [&] { list.ShowFromRecord(targets[ti++ % targets.size()]); },
        [&] { engine.pageFrom(targets[tj++ % targets.size()]); }, 256);

    // Three letters typed in a row, each sought and its page shown; the burst then ends. They
    // begin the name of the first record, so every step finds a record.
    db::D4GO(file.data(), 1);
    const std::string name = Upper(db::F4STR(db::D4FIELD_J(file.data(), 1)));
    const char letters[4] = {name[0], name[1], name[2], 0};
    Compare(
        "list_typeahead_vs_engine",
        [&] {
            for (int i = 0; i < 3; ++i)
                input.TypeAhead(QLatin1Char(letters[i]));
            search.SearchKey.clear();
            search.SearchText.clear();
        },
        [&] {
            std::string key;
            for (int i = 0; i < 3; ++i) {
                key += letters[i];
                const long rec = engine.seek(file, key.c_str());
                if (rec)
                    engine.pageFrom(rec);
                engine.sink += static_cast<size_t>(db::D4POSITION(file.data()) * 100);
            }
        },
        100);
    db::D4CLOSE_ALL(file.code());

    // Opening the file and building its first page with the program's list (made with the
    // main window, before any file is open), against SQLite opening its database and running
    // the first-page query.
    tv::ContactFile reopened;
    db::D4INIT(reopened.code());
    BenchHost reopenedHost(reopened);
    listview::RecordList firstPage(reopenedHost);
    firstPage.setClientSize(700, kRows * firstPage.lineHeight() + 3);
    Compare(
        "open_first_page_vs_sqlite",
        [&] {
            reopened.setData(db::D4OPEN(reopened.code(), dbf));
            db::D4TAG_SELECT(reopened.data(), db::D4TAG(reopened.data(), "NAME_T"));
            firstPage.FillFromTop();
            db::D4CLOSE_ALL(reopened.code());
            reopened.setData(nullptr);
        },
        [&] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(sql.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT lname, title, company, city, state, phone, depart, fname, "
                               "ismemo, rowid FROM contacts ORDER BY name_key, rowid LIMIT 30",
                               -1, &st, nullptr);
            size_t sink = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int k = 0; k < 10; ++k)
                    sink += static_cast<size_t>(sqlite3_column_bytes(st, k)) +
                            (sqlite3_column_text(st, k) ? 1 : 0);
            sqlite3_finalize(st);
            sqlite3_close(db);
            engine.sink += sink;
        },
        50);
    // The sums of what both sides read go to a volatile, so no read can be left out as
    // unused; the output holds only the measures.
    ResultSink = engine.sink;
    return 0;
}

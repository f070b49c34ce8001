// The extended search: a keyword that no record holds, so every record is tested, in the
// name order of a 1,000,000-contact file (search_vs_sqlite), and with "Include Notes" on a
// 100,000-contact file where every contact has a note (search_notes_vs_sqlite); against
// SQLite scanning the same rows with LIKE '%keyword%' over the concatenated fields (and the
// note). Both ignore case, as the dialog does when it opens.
//
// Prints NAME ours=<s> peer=<s> ratio=<ours/peer> (median of runs). The files are made once
// in $BENCH_DIR (default /tmp/telvora-bench) and reused.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/contact_generator.h"
#include "core/contact_schema.h"
#include "core/contact_store.h"
#include "engine/dbengine.h"
#include "records/search_scan.h"

namespace fs = std::filesystem;

namespace {

constexpr long kRecords = 1000000;
constexpr long kNoteRecords = 100000;
constexpr char kKeyword[] = "qzxjv";  // in no generated contact
constexpr int kRuns = 5;

// The columns of the 18 fields that are not the memo, in file order.
constexpr int kTextFields = 18;

std::string Note(long i) {
    // A few lines of the kind people write, different for each contact.
    std::string n = "Met at the trade fair in spring; wants the catalogue and a call back.\r\n";
    n += "Order " + std::to_string(100000 + i) + " shipped, invoice " + std::to_string(i * 7) +
         " open.\r\nPrefers mornings. Assistant: ask for extension " +
         std::to_string(i % 900 + 100) + ".";
    return n;
}

// The contact file with its production index; with notes when `notes`.
void MakeContactFile(const std::string& path, long n, bool notes) {
    if (!notes) {
        std::string err;
        if (bench::writeContactFile(path, n, err) != 0)
            bench::die("generate: " + err);
    } else {
        fs::remove(path);
        db::Code4 c4;
        db::D4INIT(c4);
        db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), nullptr);
        if (!d)
            bench::die(std::string("create: ") + db::E4TEXT(c4));
        bench::ContactRecord rec(d);
        db::Field4* memo = db::D4FIELD(d, "MEMO");
        bench::Contact c;
        for (long i = 0; i < n; ++i) {
            bench::generateContact(static_cast<uint64_t>(i), c);
            db::D4APPEND_START(d, 0);
            rec.assign(c);
            db::F4MEMO_ASSIGN(memo, Note(i).c_str());
            if (db::D4APPEND(d) != 0)
                bench::die(std::string("append: ") + db::E4TEXT(c4));
        }
        db::D4CLOSE_ALL(c4);
        db::D4INIT_UNDO(c4);
    }
    std::string err;
    if (bench::buildContactTags(path, err) != 0)
        bench::die("index: " + err);
}

// The same rows in SQLite: the 18 text fields as columns f1..f18, and the note.
void MakeSqlite(const std::string& path, long n, bool notes) {
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string create = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; CREATE TABLE c(";
    std::string insert = "INSERT INTO c VALUES(";
    for (int k = 1; k <= kTextFields; ++k) {
        create += "f" + std::to_string(k) + " TEXT, ";
        insert += "?,";
    }
    create += "note TEXT); BEGIN;";
    insert += "?)";
    sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, insert.c_str(), -1, &ins, nullptr);
    bench::Contact c;
    for (long i = 0; i < n; ++i) {
        bench::generateContact(static_cast<uint64_t>(i), c);
        for (int k = 0; k < kTextFields; ++k)
            sqlite3_bind_text(ins, k + 1, c.field[static_cast<size_t>(k)].c_str(), -1,
                              SQLITE_TRANSIENT);
        const std::string note = notes ? Note(i) : std::string();
        sqlite3_bind_text(ins, kTextFields + 1, note.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double Ours(const std::string& path, bool notes) {
    tv::ContactStore store;
    if (store.open(path) != 0)
        bench::die("open " + path);
    db::D4TAG_SELECT(store.data(), db::D4TAG(store.data(), "NAME_T"));
    records::SearchOptions o;
    o.includeNotes = notes;
    std::vector<double> runs;
    for (int r = 0; r < kRuns; ++r) {
        size_t found = 0;
        runs.push_back(bench::seconds([&] {
            records::SearchScan scan(store, QByteArray(kKeyword), o);
            if (scan.run() != records::SearchScan::State::Done)
                bench::die("search failed");
            found = scan.matches().size();
        }));
        if (found != 0)
            bench::die("the keyword was found");
    }
    (void)store.close();
    return bench::median(runs);
}

double Peer(const std::string& path, bool notes) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string sql = "SELECT rowid FROM c WHERE (";
    for (int k = 1; k <= kTextFields; ++k)
        sql += (k > 1 ? "||f" : "f") + std::to_string(k);
    sql += std::string(") LIKE '%") + kKeyword + "%'";
    if (notes)
        sql += std::string(" OR note LIKE '%") + kKeyword + "%'";
    std::vector<double> runs;
    for (int r = 0; r < kRuns; ++r) {
        long found = 0;
        runs.push_back(bench::seconds([&] {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                ++found;
            sqlite3_finalize(st);
        }));
        if (found != 0)
            bench::die("sqlite found the keyword");
    }
    sqlite3_close(db);
    return bench::median(runs);
}

}  // namespace

int main(int argc, char** argv) {
    const char* env = std::getenv("BENCH_DIR");
    const fs::path dir = argc > 1 ? argv[1] : env ? env : "/tmp/telvora-bench";
    fs::create_directories(dir);
    struct Case {
        const char* name;
        long records;
        bool notes;
    };
    for (const Case& c : {Case{"search_vs_sqlite", kRecords, false},
                          Case{"search_notes_vs_sqlite", kNoteRecords, true}}) {
        const std::string base =
            (dir / (std::string("search_") + (c.notes ? "notes" : "plain"))).string();
        const std::string dbf = base + ".dbf";
        const std::string sql = base + ".sqlite";
        if (!fs::exists(dbf) || !fs::exists(base + ".mdx"))
            MakeContactFile(dbf, c.records, c.notes);
        if (!fs::exists(sql))
            MakeSqlite(sql, c.records, c.notes);
        const double peer = Peer(sql, c.notes);
        const double ours = Ours(dbf, c.notes);
        bench::line(c.name, ours, peer);
    }
    return 0;
}

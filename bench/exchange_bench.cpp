// import_vs_sqlite: 1,000,000 delimited lines into a contact file with its seven tags (the
// import and the pack that indexes the new records), against SQLite inserting the same rows
// in one transaction into a table with seven matching indexes.
// import_peak_rss_mb: the peak resident size of a process doing our import.
// export_vs_sqlite: the delimited export of those contacts in name order, against SQLite
// writing the same rows as CSV in its name index's order.
// scan_shared_vs_sqlite: every record in name order through the order cursor while another
// process has the file open, against SQLite reading the same rows through its name index in
// WAL mode while another connection has the database open.
// Usage: exchange_bench DIR [N]
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/contact_generator.h"
#include "bench/shared_holder.h"
#include "core/contact_record.h"
#include "core/contact_schema.h"
#include "core/contact_store.h"
#include "core/order_cursor.h"
#include "engine/dbengine.h"
#include "exchange/contact_row_reader.h"
#include "exchange/delimited_import.h"
#include "exchange/delimited_line.h"
#include "exchange/export_file.h"
#include "exchange/import_fields.h"
#include "exchange/line_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace tv::exchange;

// The generator's field index of each import target, in kDelimitedTargets order.
int layoutIndex(const char* field) {
    const db::Field4Info* f = tv::ContactFields();
    for (int i = 0; f[i].name; ++i)
        if (std::string(f[i].name) == field)
            return i;
    bench::die(std::string("no field ") + field);
}

// Writes n lines of the 15 import fields, quoted and separated by commas.
void writeText(const std::string& path, long n) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        bench::die("cannot create " + path);
    int index[kDelimitedTargetCount];
    for (size_t k = 0; k < kDelimitedTargetCount; ++k)
        index[k] = layoutIndex(kDelimitedTargets[k].field);
    bench::Contact c;
    std::string line;
    for (long i = 0; i < n; ++i) {
        bench::generateContact(uint64_t(i), c);
        line.clear();
        for (size_t k = 0; k < kDelimitedTargetCount; ++k) {
            if (k)
                line += ',';
            line += '"';
            line += c.field[size_t(index[k])];
            line += '"';
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
}

void removeTable(const std::string& dbf) {
    for (const char* ext : {".DBF", ".MDX", ".DBT"})
        fs::remove(fs::path(dbf).replace_extension(ext));
}

// Our import: a new contact file, the bulk import, the pack that indexes.
void importOurs(const std::string& text, const std::string& dbf) {
    removeTable(dbf);
    db::Code4 c4;
    db::D4INIT(c4);
    c4.exclusive = 1;
    db::Data4* d = db::D4CREATE(c4, dbf, tv::ContactFields(), tv::ContactTags());
    if (!d)
        bench::die(std::string("create: ") + db::E4TEXT(c4));
    DelimitedImportSettings s;
    for (size_t k = 0; k < kDelimitedTargetCount; ++k)
        s.fieldNumbers[k] = std::int16_t(k + 1);
    ImportTotals totals;
    if (ImportDelimited(d, text, s, {}, totals) != 0 || db::D4PACK(d) != 0)
        bench::die(std::string("import: ") + db::E4TEXT(c4));
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        bench::die(std::string(what) + ": " + sqlite3_errmsg(db));
}

const char* const kColumns[] = {"lname", "fname", "company", "address", "addres2",
                                "city",  "state", "zip",     "title",   "depart",
                                "local", "phone", "ext",     "homeph",  "fax"};

// SQLite: the same file read line by line, the quoted values taken out, one transaction.
void importSqlite(const std::string& text, const std::string& path) {
    fs::remove(path);
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    std::string create = "CREATE TABLE c(";
    for (size_t k = 0; k < std::size(kColumns); ++k)
        create += std::string(k ? "," : "") + kColumns[k] + " TEXT";
    create += ", deleted INTEGER DEFAULT 0)";
    const char* schema[] = {
        "CREATE INDEX name_t ON c(upper(trim(lname)), upper(trim(fname))) WHERE deleted=0",
        "CREATE INDEX company_t ON c(upper(company)) WHERE deleted=0",
        "CREATE INDEX city_t ON c(upper(city)) WHERE deleted=0",
        "CREATE INDEX state_t ON c(upper(state)) WHERE deleted=0",
        "CREATE INDEX depart_t ON c(upper(depart)) WHERE deleted=0",
        "CREATE INDEX local_t ON c(upper(local)) WHERE deleted=0",
        "CREATE INDEX deleted_t ON c(upper(lname)) WHERE deleted=1",
    };
    check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), db, "create");
    for (const char* s : schema)
        check(sqlite3_exec(db, s, nullptr, nullptr, nullptr), db, "index");
    std::string insert = "INSERT INTO c(";
    std::string marks;
    for (size_t k = 0; k < std::size(kColumns); ++k) {
        insert += std::string(k ? "," : "") + kColumns[k];
        marks += k ? ",?" : "?";
    }
    insert += ") VALUES(" + marks + ")";
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr), db, "prepare");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    LineReader in(text);
    std::string line;
    bool terminated;
    while (in.next(line, terminated)) {
        size_t pos = 0;
        int col = 1;
        while (pos < line.size() && col <= int(std::size(kColumns))) {
            size_t close = line.find('"', pos + 1);
            sqlite3_bind_text(st, col++, line.data() + pos + 1, int(close - pos - 1),
                              SQLITE_STATIC);
            pos = close + 2;
        }
        check(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Our delimited export in name order, walked as the export command walks it: the order
// cursor over the contact store, the row reader, the export writer.
void exportOurs(const std::string& dbf, const std::string& out) {
    tv::ContactStore store;
    if (store.open(dbf) != 0)
        bench::die("open: " + store.lastErrorText());
    // Name order is the file's current sort order, as the program selects it.
    db::D4TAG_SELECT(store.data(), db::D4TAG(store.data(), "NAME_T"));
    tv::OrderCursor cursor(store);
    const ContactRowReader reader(store.data());
    bool started = false;
    tv::ContactRecord rec;
    long long count = 0;
    int rc = ExportText(
        ExportLayout::Delimited, out,
        [&](tv::ContactRecord& r) {
            const int m = started ? cursor.next() : cursor.first();
            started = true;
            if (m != 0)
                return false;
            reader.read(r);
            return true;
        },
        rec, DialTexts{}, {}, count);
    if (rc != 0 || count == 0)
        bench::die("export failed");
}

// SQLite: the same nineteen fields as CSV in the name index's order.
void exportSqlite(const std::string& path, const std::string& out) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    const char* sql =
        "SELECT fname, lname, company, address, addres2, city, state, zip, phone, ext, homeph, "
        "fax, '', '', '', '', title, depart, local FROM c INDEXED BY name_t WHERE deleted=0 "
        "ORDER BY upper(trim(lname)), upper(trim(fname))";
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, "prepare");
    TextOut file;
    if (file.open(out) != 0)
        bench::die("cannot create " + out);
    std::string& buf = file.buffer();
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int k = 0; k < 19; ++k) {
            if (k)
                buf += ',';
            buf += '"';
            buf.append(reinterpret_cast<const char*>(sqlite3_column_text(st, k)),
                       size_t(sqlite3_column_bytes(st, k)));
            buf += '"';
        }
        buf += '\n';
        if (file.write({}) != 0)
            bench::die("write failed");
    }
    if (file.close() != 0)
        bench::die("write failed");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Every record in name order through the order cursor, every field read (the caller has
// another process holding the file open).
size_t scanOurs(const std::string& dbf) {
    tv::ContactStore store;
    if (store.open(dbf) != 0)
        bench::die("open: " + store.lastErrorText());
    db::Data4* d = store.data();
    db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
    const int fields = db::D4NUM_FIELDS(d);
    std::vector<db::Field4*> f;
    for (int j = 1; j <= fields; ++j)
        f.push_back(db::D4FIELD_J(d, j));
    tv::OrderCursor cursor(store);
    size_t sink = 0;
    int rc = cursor.first();
    for (; rc == 0; rc = cursor.next())
        for (db::Field4* x : f)
            sink += static_cast<unsigned char>(db::F4STR(x)[0]);
    if (rc != db::r4eof)
        bench::die("scan failed: " + store.lastErrorText());
    return sink;
}

// SQLite: the same rows, every column, through the name index.
size_t scanSqlite(const std::string& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    const char* sql =
        "SELECT * FROM c INDEXED BY name_t WHERE deleted=0 "
        "ORDER BY upper(trim(lname)), upper(trim(fname))";
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, "prepare");
    size_t sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int k = 0; k < n; ++k) {
            const unsigned char* t = sqlite3_column_text(st, k);
            sink += t ? t[0] : 0;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return sink;
}

// Peak resident megabytes of our import run in a process of its own (this program again,
// started with --import), so nothing else this program did counts.
double importPeakRssMb(const std::string& text, const std::string& dbf) {
    pid_t pid = fork();
    if (pid == 0) {
        execl("/proc/self/exe", "exchange_bench", "--import", text.c_str(), dbf.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        bench::die("the measured import failed");
    return double(ru.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

}  // namespace

int main(int argc, char** argv) {
    bench::holdIfAsked(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--import") {
        importOurs(argv[2], argv[3]);
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--export") {  // for profiling
        exportOurs(argv[2], argv[3]);
        return 0;
    }
    if (argc < 2)
        bench::die("usage: exchange_bench DIR [N]");
    const fs::path dir = argv[1];
    const long n = argc > 2 ? std::atol(argv[2]) : 1000000;
    const std::string text = (dir / "contacts.txt").string();
    const std::string dbf = (dir / "IMPORT.DBF").string();
    const std::string sq = (dir / "import.sqlite").string();
    writeText(text, n);

    std::vector<double> ours, peer;
    for (int run = 0; run < 3; ++run) {
        ours.push_back(bench::seconds([&] { importOurs(text, dbf); }));
        peer.push_back(bench::seconds([&] { importSqlite(text, sq); }));
    }
    bench::line("import_vs_sqlite", bench::median(ours), bench::median(peer));
    std::printf("import_peak_rss_mb value=%.1f\n", importPeakRssMb(text, dbf));
    std::fflush(stdout);

    ours.clear();
    peer.clear();
    const std::string out = (dir / "export.txt").string();
    for (int run = 0; run < 3; ++run) {
        ours.push_back(bench::seconds([&] { exportOurs(dbf, out); }));
        peer.push_back(bench::seconds([&] { exportSqlite(sq, out); }));
    }
    bench::line("export_vs_sqlite", bench::median(ours), bench::median(peer));

    {
        sqlite3* wal = nullptr;
        check(sqlite3_open(sq.c_str(), &wal), wal, "open");
        check(sqlite3_exec(wal, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), wal, "wal");
        bench::SharedHolder otherUser(dbf);
        volatile size_t sink = 0;
        ours.clear();
        peer.clear();
        for (int run = 0; run < 3; ++run) {
            ours.push_back(bench::seconds([&] { sink = sink + scanOurs(dbf); }));
            peer.push_back(bench::seconds([&] { sink = sink + scanSqlite(sq); }));
        }
        bench::line("scan_shared_vs_sqlite", bench::median(ours), bench::median(peer));
        sqlite3_close(wal);
    }
    return 0;
}

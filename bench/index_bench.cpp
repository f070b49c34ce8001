// index_bench WORKDIR [RECORDS]: the production index against SQLite on the same contacts.
//   build_tags_vs_sqlite  the seven contact tags (I4CREATE) against CREATE INDEX on the same
//                         seven keys (partial indexes where the tag has a FOR filter)
//   seek_vs_sqlite        D4SEEK of a name prefix against an indexed range lookup (LIMIT 1)
//   page_vs_sqlite        a seek and 30 records in key order against a LIMIT 30 range scan
//   append_vs_sqlite      one append with its seven tag updates against one INSERT with seven
//                         indexes (synchronous=OFF, its own transaction)
//   paging_peak_rss_mb    peak memory of a process that reads every record in NAME_T order
// Times are medians of several runs (per operation for seek, page and append).
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/contact_generator.h"
#include "engine/dbengine.h"

namespace {

using bench::die;
using bench::median;
using bench::seconds;

// The order is the contact file's field order, and values are matched by position alone: column j
// takes field j + 1 when the file is loaded and c.field[j] when a contact is appended. Moving a
// name here would silently put values under the wrong column.
const char* const kColumns[] = {"lname", "company", "address", "city",   "state",  "zip",
                                "phone", "homeph",  "ext",     "fax",    "title",  "depart",
                                "local", "fname",   "prefix",  "suffix", "ismemo", "addres2"};
// Must equal the length of kColumns. The deleted column is not counted, since the INSERT
// statements give it a literal 0 after the 18 marks.
constexpr int kColumnCount = 18;

// The same keys as the tags (SQLite's rowid plays the record number).
const char* const kIndexes[] = {
    "CREATE INDEX name_t ON contacts(upper(rtrim(lname))||' '||upper(rtrim(fname))) WHERE "
    "deleted=0",
    "CREATE INDEX company_t ON contacts(upper(company)) WHERE deleted=0",
    "CREATE INDEX city_t ON contacts(upper(city)) WHERE deleted=0",
    "CREATE INDEX state_t ON contacts(upper(state)) WHERE deleted=0",
    "CREATE INDEX depart_t ON contacts(upper(depart)) WHERE deleted=0",
    "CREATE INDEX local_t ON contacts(upper(local)) WHERE deleted=0",
    "CREATE INDEX deleted_t ON contacts(upper(lname)) WHERE deleted=1"};

void exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        die("sqlite: " + sql + ": " + (err ? err : "?"));
    }
}

// The caller owns the statement and must finalize it before the connection is closed.
sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        die("sqlite: " + sql + ": " + sqlite3_errmsg(db));
    }
    return st;
}

// Strips only trailing spaces, so "AB  " becomes "AB" and an all-blank field becomes an empty
// string.
std::string trimmed(const char* s) {
    std::string t(s);
    while (!t.empty() && t.back() == ' ') {
        t.pop_back();
    }
    return t;
}

// Loads the table's records into SQLite (not timed).
void loadSqlite(sqlite3* db, const std::string& dbf) {
    std::string cols, marks;
    for (int i = 0; i < kColumnCount; ++i) {
        cols += std::string(i ? ", " : "") + kColumns[i] + " TEXT";
        marks += i ? ", ?" : "?";
    }
    // The setting belongs to the connection, so it also covers the index builds that main later
    // times on the same one.
    exec(db, "PRAGMA synchronous=OFF");
    exec(db, "CREATE TABLE contacts(" + cols + ", deleted INTEGER)");
    exec(db, "BEGIN");
    // With deleted fixed at 0, each loaded row belongs in the six indexes filtered on deleted=0,
    // and deleted_t stays empty.
    sqlite3_stmt* ins = prepare(db, "INSERT INTO contacts VALUES(" + marks + ", 0)");
    db::Code4 c4;
    // The production index is not opened along with the table, so the loop below walks the records
    // in file order and the rowids follow the record numbers.
    c4.autoOpen = 0;
    db::Data4* d = db::D4OPEN(c4, dbf);
    if (!d) {
        die(db::E4TEXT(c4));
    }
    db::D4OPTIMIZE(d, 1);
    for (int rc = db::D4TOP(d); rc == 0; rc = db::D4SKIP(d, 1)) {
        for (int j = 0; j < kColumnCount; ++j) {
            std::string v = trimmed(db::F4STR(db::D4FIELD_J(d, j + 1)));
            // v is gone at the end of this pass, before the row is inserted, so SQLite has to take
            // its own copy.
            sqlite3_bind_text(ins, j + 1, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(ins) != SQLITE_DONE) {
            die(sqlite3_errmsg(db));
        }
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    exec(db, "COMMIT");
    db::D4CLOSE(d);
}

// Times I4CREATE alone; opening and closing the table stay off the clock. The index of the last
// call remains on disk, and the seek, page and append measures depend on it.
double buildOurs(const std::string& dbf) {
    db::Code4 c4;
    c4.autoOpen = 0;
    c4.exclusive = 1;
    db::Data4* d = db::D4OPEN(c4, dbf);
    if (!d) {
        die(db::E4TEXT(c4));
    }
    double t = seconds([&] {
        // The null name makes this the table's production index, which a later D4OPEN with
        // autoOpen left alone finds together with the table.
        if (db::I4CREATE(d, nullptr, tv::ContactTags()) != 0) {
            die(db::E4TEXT(c4));
        }
    });
    db::D4CLOSE(d);
    return t;
}

// The old indexes are dropped before the clock starts, so a repeated run times creation only. The
// names must match those in kIndexes, or the second run would fail on an index that already
// exists.
double buildSqlite(sqlite3* db) {
    static const char* const names[] = {"name_t",   "company_t", "city_t",   "state_t",
                                        "depart_t", "local_t",   "deleted_t"};
    for (const char* n : names) {
        exec(db, std::string("DROP INDEX IF EXISTS ") + n);
    }
    return seconds([&] {
        for (const char* sql : kIndexes) {
            exec(db, sql);
        }
    });
}

// Name prefixes to look for: the first three letters of the last names of spread records.
std::vector<std::string> prefixes(long records, int n) {
    // Record numbers step by 7919 and wrap at the file size: with 1,000,000 records, i = 1 gives
    // 7919 and i = 127 gives 1,005,713, which wraps to 5713. The remainder requires records to be
    // above zero.
    std::vector<std::string> out;
    bench::Contact c;
    for (int i = 0; i < n; ++i) {
        bench::generateContact(uint64_t((long(i) * 7919) % records), c);
        std::string p = c.field[0].substr(0, 3);
        // The index keys are upper-cased, so the prefix must be too: "Smith" is sought as "SMI".
        for (char& ch : p) {
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        }
        out.push_back(p);
    }
    return out;
}

// Reads the fields a list row shows (seven of them) from the current record.
size_t readRow(db::Data4* d) {
    // The byte total has no meaning of its own; callers add it up so that the reads have a visible
    // use. Fields 1 to 7 are the same seven columns the SELECT statements in main name.
    size_t n = 0;
    for (int j = 1; j <= 7; ++j) {
        n += std::char_traits<char>::length(db::F4STR(db::D4FIELD_J(d, j)));
    }
    return n;
}

size_t readRow(sqlite3_stmt* st) {
    size_t n = 0;
    for (int j = 0; j < 7; ++j) {
        // Adding 1 for a non-null text makes the result depend on the column_text call as well as
        // on the length.
        n += size_t(sqlite3_column_bytes(st, j)) + (sqlite3_column_text(st, j) ? 1 : 0);
    }
    return n;
}

// Runs in the child process that main starts. Standard output must hold nothing but the number,
// because the parent parses it, and the exit code tells the parent whether the number counts.
int pageThrough(const std::string& dbf) {
    db::Code4 c4;
    db::Data4* d = db::D4OPEN(c4, dbf);
    if (!d) {
        die(db::E4TEXT(c4));
    }
    db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
    long n = 0;
    size_t bytes = 0;
    for (int rc = db::D4TOP(d); rc == 0; rc = db::D4SKIP(d, 1)) {
        bytes += readRow(d);
        ++n;
    }
    db::D4CLOSE(d);
    // VmHWM: the peak resident size of this process
    FILE* st = std::fopen("/proc/self/status", "r");
    char text[256];
    // Stays negative if the VmHWM line is not found, which turns the exit code below into 1.
    double kb = -1;
    while (st && std::fgets(text, sizeof text, st)) {
        if (std::sscanf(text, "VmHWM: %lf kB", &kb) == 1) {
            break;
        }
    }
    if (st) {
        std::fclose(st);
    }
    // The kernel reports KiB, so 20480 is printed as 20.0.
    std::printf("%.1f\n", kb / 1024.0);
    return n > 0 && bytes > 0 && kb > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the normal arguments are read, or the option would be taken for WORKDIR
    // and the file path for RECORDS.
    if (argc >= 3 && std::string(argv[1]) == "--page-through") {
        return pageThrough(argv[2]);
    }
    if (argc < 2) {
        die("usage: index_bench WORKDIR [RECORDS]");
    }
    const std::string dir = argv[1];
    const long records = argc > 2 ? std::atol(argv[2]) : 1000000;
    const std::string dbf = dir + "/contacts.dbf";
    std::string err;
    if (bench::writeContactFile(dbf, records, err) != 0) {
        die(err);
    }
    sqlite3* sq = nullptr;
    // A database left from an earlier run would make CREATE TABLE fail. The result is ignored
    // because the file may not exist yet.
    std::remove((dir + "/contacts.sqlite").c_str());
    if (sqlite3_open((dir + "/contacts.sqlite").c_str(), &sq) != SQLITE_OK) {
        die("sqlite open");
    }
    loadSqlite(sq, dbf);

    // build: alternate ours and theirs, median of three
    std::vector<double> ours, peer;
    for (int i = 0; i < 3; ++i) {
        ours.push_back(buildOurs(dbf));
        peer.push_back(buildSqlite(sq));
    }
    bench::line("build_tags_vs_sqlite", median(ours), median(peer), 6);

    db::Code4 c4;
    db::Data4* d = db::D4OPEN(c4, dbf);
    if (!d) {
        die(db::E4TEXT(c4));
    }
    db::D4TAG_SELECT(d, db::D4TAG(d, "NAME_T"));
    // SQLite uses an index on an expression only when the query repeats that expression, so this
    // text must stay in step with name_t. The queries also need deleted=0 to qualify for the
    // partial index, and ordering by rowid last matches how the index breaks ties, which avoids a
    // sort.
    const std::string keySql = "upper(rtrim(lname))||' '||upper(rtrim(fname))";
    sqlite3_stmt* seekSt =
        prepare(sq, "SELECT lname, company, address, city, state, zip, phone FROM contacts WHERE " +
                        keySql + " >= ?1 AND deleted=0 ORDER BY " + keySql + ", rowid LIMIT 1");
    sqlite3_stmt* pageSt =
        prepare(sq, "SELECT lname, company, address, city, state, zip, phone FROM contacts WHERE " +
                        keySql + " >= ?1 AND deleted=0 ORDER BY " + keySql + ", rowid LIMIT 30");
    const std::vector<std::string> keys = prefixes(records, 2000);
    size_t sink = 0;
    ours.clear();
    peer.clear();
    for (int round = 0; round < 5; ++round) {
        ours.push_back(seconds([&] {
                           for (const auto& k : keys) {
                               // Only negative codes are errors. A positive one such as r4after
                               // means the exact key was not there.
                               if (db::D4SEEK(d, k.c_str()) < 0) {
                                   die(db::E4TEXT(c4));
                               }
                               sink += readRow(d);
                           }
                       }) /
                       double(keys.size()));
        peer.push_back(seconds([&] {
                           for (const auto& k : keys) {
                               // No copy is needed, since k lives in keys until the statement has
                               // been stepped and reset.
                               sqlite3_bind_text(seekSt, 1, k.c_str(), -1, SQLITE_STATIC);
                               if (sqlite3_step(seekSt) == SQLITE_ROW) {
                                   sink += readRow(seekSt);
                               }
                               // After its one row the statement is still active, and SQLite
                               // refuses a new binding until it is reset.
                               sqlite3_reset(seekSt);
                           }
                       }) /
                       double(keys.size()));
    }
    bench::line("seek_vs_sqlite", median(ours), median(peer), 6);

    ours.clear();
    peer.clear();
    for (int round = 0; round < 5; ++round) {
        ours.push_back(seconds([&] {
                           for (const auto& k : keys) {
                               int rc = db::D4SEEK(d, k.c_str());
                               // r4after is accepted so that a seek landing on the next higher key
                               // still starts a page. Near the end of the order D4SKIP returns
                               // another code and the page is shorter than 30.
                               for (int i = 0; i < 30 && (rc == 0 || rc == db::r4after); ++i) {
                                   sink += readRow(d);
                                   rc = db::D4SKIP(d, 1);
                               }
                           }
                       }) /
                       double(keys.size()));
        peer.push_back(seconds([&] {
                           for (const auto& k : keys) {
                               sqlite3_bind_text(pageSt, 1, k.c_str(), -1, SQLITE_STATIC);
                               while (sqlite3_step(pageSt) == SQLITE_ROW) {
                                   sink += readRow(pageSt);
                               }
                               sqlite3_reset(pageSt);
                           }
                       }) /
                       double(keys.size()));
    }
    bench::line("page_vs_sqlite", median(ours), median(peer), 6);

    // appends: one record at a time with every tag kept up to date
    exec(sq, "PRAGMA synchronous=OFF");
    std::string marks;
    for (int i = 0; i < kColumnCount; ++i) {
        marks += i ? ", ?" : "?";
    }
    sqlite3_stmt* ins = prepare(sq, "INSERT INTO contacts VALUES(" + marks + ", 0)");
    bench::Contact c;
    bench::ContactRecord rec(d);
    const int appends = 1000;
    ours.clear();
    peer.clear();
    for (int round = 0; round < 3; ++round) {
        ours.push_back(seconds([&] {
                           for (int i = 0; i < appends; ++i) {
                               // Each round continues the numbering: with 1,000,000 records, round
                               // 2 starts at contact 1,002,000. The SQLite half uses the same
                               // formula, so both sides add the same contacts.
                               bench::generateContact(uint64_t(records + round * appends + i), c);
                               db::D4APPEND_START(d, 0);
                               // Fills the record that D4APPEND_START began; D4APPEND then writes
                               // it and updates the tags, so these three calls must keep their
                               // order.
                               rec.assign(c);
                               if (db::D4APPEND(d) != 0) {
                                   die(db::E4TEXT(c4));
                               }
                           }
                       }) /
                       appends);
        peer.push_back(seconds([&] {
                           for (int i = 0; i < appends; ++i) {
                               bench::generateContact(uint64_t(records + round * appends + i), c);
                               exec(sq, "BEGIN");
                               for (int j = 0; j < kColumnCount; ++j) {
                                   // The strings belong to c, which changes only on the next pass,
                                   // and by the next step all 18 values have been bound again.
                                   sqlite3_bind_text(ins, j + 1, c.field[size_t(j)].c_str(), -1,
                                                     SQLITE_STATIC);
                               }
                               if (sqlite3_step(ins) != SQLITE_DONE) {
                                   die(sqlite3_errmsg(sq));
                               }
                               sqlite3_reset(ins);
                               exec(sq, "COMMIT");
                           }
                       }) /
                       appends);
    }
    bench::line("append_vs_sqlite", median(ours), median(peer), 6);
    // The statements go first because sqlite3_close returns SQLITE_BUSY while one is still open.
    sqlite3_finalize(ins);
    sqlite3_finalize(seekSt);
    sqlite3_finalize(pageSt);
    sqlite3_close(sq);
    // Closed before the child opens the same file, which by now also holds the 3,000 appended
    // records.
    db::D4CLOSE(d);

    // peak memory of a fresh process paging through every record in tag order (it reports
    // its own high-water mark: a forked child would count the parent's pages too)
    std::string cmd = "/proc/" + std::to_string(getpid()) + "/exe --page-through '" + dbf + "'";
    // The command names this process by its pid because popen goes through a shell, where
    // /proc/self/exe would mean the shell.
    FILE* child = popen(cmd.c_str(), "r");
    double mb = -1;
    // The tests run left to right: start the child, read its number, then wait for it. pclose
    // returns the exit status, so a child that read no records or found no peak ends the benchmark
    // here.
    if (!child || std::fscanf(child, "%lf", &mb) != 1 || pclose(child) != 0) {
        die("paging through the file failed");
    }
    std::printf("paging_peak_rss_mb value=%.1f\n", mb);
    // Using the sum in the exit code keeps the timed reads from being dropped as unused, and a run
    // that read nothing fails.
    return sink == 0 ? 1 : 0;
}

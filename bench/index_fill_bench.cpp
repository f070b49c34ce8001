// index_fill_bench WORKDIR [RECORDS]: the size of a production index grown by single appends
// against the size of the same index built afresh (I4CREATE on the same file).
//   index_fill_random_appends   RECORDS contacts in random name order, the seven contact tags
//   index_fill_ordered_appends  RECORDS call log entries in date order, the log's four tags
// A value of 1.0 means the appended index is as compact as a fresh build.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_util.h"
#include "bench/contact_generator.h"
#include "calllog/call_log_schema.h"
#include "core/contact_schema.h"
#include "engine/dbengine.h"

namespace {

using bench::die;

long long fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        die("cannot stat " + path);
    }
    return st.st_size;
}

db::Data4* create(db::Code4& c4, const std::string& dbf, const db::Field4Info* fields,
                  const db::Tag4Info* tags) {
    c4.safety = 0;
    c4.exclusive = 1;
    db::Data4* d = db::D4CREATE(c4, dbf, fields, tags);
    if (!d) {
        die(db::E4TEXT(c4));
    }
    return d;
}

// Closes the appended table, rebuilds its index and prints the size ratio.
void report(const char* name, db::Data4* d, const std::string& dbf, const db::Tag4Info* tags) {
    if (db::D4CLOSE(d) != 0) {
        die(std::string(name) + ": closing failed");
    }
    const std::string mdx = dbf.substr(0, dbf.size() - 3) + "mdx";
    const long long appended = fileSize(mdx);
    db::Code4 c4;
    c4.exclusive = 1;
    db::Data4* again = db::D4OPEN(c4, dbf);
    if (!again || db::I4CREATE(again, nullptr, tags) != 0) {
        die(db::E4TEXT(c4));
    }
    db::D4CLOSE(again);
    const long long fresh = fileSize(mdx);
    std::printf("%s value=%.3f\n", name, double(appended) / double(fresh));
    std::fflush(stdout);
}

void randomContacts(const std::string& dir, long records) {
    const std::string dbf = dir + "/contacts.dbf";
    db::Code4 c4;
    db::Data4* d = create(c4, dbf, tv::ContactFields(), tv::ContactTags());
    bench::ContactRecord rec(d);
    bench::Contact c;
    for (long i = 0; i < records; ++i) {
        bench::generateContact(uint64_t(i), c);  // names follow a hash of i: random order
        db::D4APPEND_START(d, 0);
        rec.assign(c);
        if (db::D4APPEND(d) != 0) {
            die(db::E4TEXT(c4));
        }
    }
    report("index_fill_random_appends", d, dbf, tv::ContactTags());
}

uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

// Calls in date order: 400 a working day from 08:00, to contacts of a file of 20,000
// (some called often), one in ten dialled by hand and a few from the clipboard.
void orderedCalls(const std::string& dir, long records) {
    const std::string dbf = dir + "/tvlog.dbf";
    db::Code4 c4;
    db::Data4* d = create(c4, dbf, tv::LogFields(), tv::LogTags());
    auto field = [&](int j) { return db::D4FIELD_J(d, j); };
    const long perDay = 400;
    bench::Contact c;
    char buf[32];
    for (long i = 0; i < records; ++i) {
        const uint64_t h = mix(uint64_t(i));
        const long day = i / perDay;
        const long second = 8 * 3600 + (i % perDay) * 90 + long(h % 90);
        const int year = 1990 + int(day / 250), dayOfYear = int(day % 250);
        db::D4APPEND_START(d, 0);
        db::D4BLANK(d);
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, 1 + dayOfYear / 21,
                      1 + dayOfYear % 21);
        db::F4ASSIGN(field(tv::kCallDate), buf);
        std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", second / 3600, second / 60 % 60,
                      second % 60);
        db::F4ASSIGN(field(tv::kCallTime), buf);
        const uint64_t contact = (h >> 8) % 8 == 0 ? (h >> 12) % 200 : (h >> 12) % 20000;
        bench::generateContact(contact, c);
        if ((h >> 40) % 10 == 0) {
            db::F4ASSIGN(field(tv::kCallLname), "Manual Dial");
        } else if ((h >> 40) % 30 == 1) {
            db::F4ASSIGN(field(tv::kCallLname), "Clipboard Dial");
        } else {
            db::F4ASSIGN_LONG(field(tv::kCallRecno), long(contact + 1));
            db::F4ASSIGN(field(tv::kCallLname), c.field[0].c_str());
            db::F4ASSIGN(field(tv::kCallFname), c.field[13].c_str());
            db::F4ASSIGN(field(tv::kCallCompany), c.field[1].c_str());
        }
        db::F4ASSIGN(field(tv::kCallPhone), c.field[6].c_str());
        std::snprintf(buf, sizeof buf, "%u:%02u", unsigned(h >> 50) % 20, unsigned(h >> 56) % 60);
        db::F4ASSIGN(field(tv::kCallConnect), buf);
        if (db::D4APPEND(d) != 0) {
            die(db::E4TEXT(c4));
        }
    }
    report("index_fill_ordered_appends", d, dbf, tv::LogTags());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        die("usage: index_fill_bench WORKDIR [RECORDS]");
    }
    const std::string dir = argv[1];
    const long records = argc > 2 ? std::atol(argv[2]) : 1000000;
    randomContacts(dir, records);
    orderedCalls(dir, records);
    return 0;
}

// libFuzzer target: a real table of 300 records with three tags, its records and index bytes
// patched by the input, then walked in every tag's order forward and backward, from seeks
// and from records gone to directly (as the record list does). Input: 3-byte patches, each
// a 16-bit little-endian place (its top bit chooses the .MDX over the .DBF's records) and a
// byte. With only records patched, a walk meets each record at most once; with the index
// patched too it must still end. Any outcome but a crash, a hang, a record met twice or an
// out-of-bounds access is fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/dbengine.h"

namespace {

constexpr long kRecords = 300;

struct Files {
    std::string dbf, mdx;
    std::string dbfBytes, mdxBytes;
    size_t recordsAt = 0, recordsLen = 0;
};

std::string slurp(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            out.append(buf, n);
        }
        std::fclose(f);
    }
    return out;
}

void spill(const std::string& path, const std::string& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

const Files& pristine() {
    static const Files files = [] {
        Files f;
        // In the working directory: a test runs in its own directory.
        char tmpl[] = "tagwalk_fuzz.XXXXXX";
        const char* dir = mkdtemp(tmpl);
        if (!dir) {
            std::abort();
        }
        f.dbf = std::string(dir) + "/W.DBF";
        f.mdx = f.dbf.substr(0, f.dbf.size() - 3) + "MDX";
        const db::Field4Info fields[] = {{"LNAME", 'C', 12, 0}, {"CITY", 'C', 8, 0}, {}};
        const db::Tag4Info tags[] = {{"NAME_T", "UPPER(LNAME)+STR(RECNO(),10,0)", nullptr, 0, 0},
                                     {"CITY_T", "CITY", ".NOT. DELETED()", 0, 0},
                                     {"DOWN_T", "LNAME", nullptr, 0, 1},
                                     {}};
        db::Code4 c4;
        db::Data4* d = db::D4CREATE(c4, f.dbf, fields, tags);
        if (!d) {
            std::abort();
        }
        for (long i = 1; i <= kRecords; ++i) {
            db::D4APPEND_START(d, 0);
            const std::string name =
                std::string(1, char('A' + i % 26)) + std::to_string(i * 7919 % 1000);
            db::F4ASSIGN(db::D4FIELD(d, "LNAME"), name.c_str());
            db::F4ASSIGN(db::D4FIELD(d, "CITY"), i % 3 ? "Oslo" : "Bergen");
            if (db::D4APPEND(d) != 0) {
                std::abort();
            }
        }
        f.recordsAt = size_t(db::D4RECORD_POSITION(d, 1));
        f.recordsLen = size_t(kRecords) * db::D4RECORD_WIDTH(d);
        db::D4CLOSE(d);
        f.dbfBytes = slurp(f.dbf);
        f.mdxBytes = slurp(f.mdx);
        return f;
    }();
    return files;
}

// Walks the selected tag from `rc` (a first move's result) by `step`; aborts when a record
// comes twice although the index is whole, or when the walk would not end.
void walk(db::Data4* d, int rc, int step, bool indexWhole) {
    std::set<long> seen;
    for (long moves = 0; rc == 0; rc = db::D4SKIP(d, step), ++moves) {
        if ((!seen.insert(db::D4RECNO(d)).second && indexWhole) || moves > 4 * kRecords) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Files& p = pristine();
    std::string dbf = p.dbfBytes, mdx = p.mdxBytes;
    bool indexWhole = true;
    for (size_t i = 0; i + 3 <= size; i += 3) {
        const unsigned place = unsigned(data[i]) | unsigned(data[i + 1]) << 8;
        if (place & 0x8000) {
            mdx[(place & 0x7FFF) % mdx.size()] = char(data[i + 2]);
            indexWhole = false;
        } else {
            dbf[p.recordsAt + place % p.recordsLen] = char(data[i + 2]);
        }
    }
    spill(p.dbf, dbf);
    spill(p.mdx, mdx);
    db::Code4 c4;
    c4.readOnly = 1;
    db::Data4* d = db::D4OPEN(c4, p.dbf);
    if (!d) {
        return 0;
    }
    for (db::Tag4* t = db::D4TAG_NEXT(d, nullptr); t; t = db::D4TAG_NEXT(d, t)) {
        db::D4TAG_SELECT(d, t);
        walk(d, db::D4TOP(d), 1, indexWhole);
        walk(d, db::D4BOTTOM(d), -1, indexWhole);
        walk(d, db::D4SEEK(d, "M") >= 0 ? 0 : -1, 1, indexWhole);
        for (long r : {1L, 21L, 150L, kRecords}) {
            if (db::D4GO(d, r) == 0) {
                walk(d, db::D4SKIP(d, 1), 1, indexWhole);
            }
        }
        db::D4POSITION_SET(d, 0.5);
        db::D4POSITION(d);
    }
    db::D4CLOSE(d);
    db::E4TEXT(c4);
    return 0;
}

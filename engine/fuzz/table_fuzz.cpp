// libFuzzer target: open a table (and its memo file) built from the input, walk every record,
// read every field and every memo. Input: 4-byte little-endian length n, then n bytes of .DBF,
// then the .DBT. Any outcome but a crash, a hang or an out-of-bounds access is fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/byte_order.h"
#include "engine/dbengine.h"
#include "engine/dbf_header.h"

namespace {

void writeAll(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size > 0) {
            std::fwrite(data, 1, size, f);
        }
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    size_t dbfSize = db::getLe32(data);
    data += 4;
    size -= 4;
    if (dbfSize > size) {
        dbfSize = size;
    }
    // The header parser on its own, straight from the bytes.
    db::DbfHeader h;
    std::string err;
    db::parseHeader(data, dbfSize, dbfSize, h, err);

    static const std::string dir = [] {
        char tmpl[] = "/tmp/table_fuzz.XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    const std::string dbf = dir + "/F.DBF", dbt = dir + "/F.DBT";
    writeAll(dbf, data, dbfSize);
    writeAll(dbt, data + dbfSize, size - dbfSize);

    db::Code4 c4;
    c4.readOnly = 1;
    c4.autoOpen = 0;
    db::Data4* d = db::D4OPEN(c4, dbf);
    if (d) {
        int fields = db::D4NUM_FIELDS(d);
        long steps = 0;
        for (int rc = db::D4TOP(d); rc == 0 && steps < 2000; rc = db::D4SKIP(d, 1), ++steps) {
            for (int j = 1; j <= fields; ++j) {
                db::Field4* f = db::D4FIELD_J(d, j);
                db::F4STR(f);
                if (db::F4TYPE(f) == 'M') {
                    db::F4MEMO_STR(f);
                    db::F4MEMO_LEN(f);
                }
            }
            db::D4DELETED(d);
        }
        db::D4BOTTOM(d);
        db::D4SKIP(d, -1);
        db::D4RECCOUNT(d);
        db::D4CLOSE(d);
    }
    db::E4TEXT(c4);
    return 0;
}

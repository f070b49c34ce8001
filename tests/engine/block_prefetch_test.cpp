// A long forward walk over a handle nobody else can write through reads the blocks after the
// current one on a second thread. Whatever the handle does in the middle of such a walk (a
// write ahead of it, a change, an append, a delete, read-ahead switched off, a close), the
// records it then reads are the file's bytes at that moment, never a block read before.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/dbengine.h"
#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using namespace db;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// Enough records of the standard table (58 bytes) for a walk from the top to grow its
// blocks to the largest size and then run on through several prefetched ones.
constexpr long kRecords = 40000;
constexpr long kAt = 20000;    // where the walk stops to do something
constexpr long kAhead = 2500;  // a record in a block read ahead of kAt

FileRecord here(Data4* d) {
    return {fieldText(d, "NAME"), D4DELETED(d) != 0};
}

/// Something done at record kAt of a walk, and the record it leaves standing there (the
/// walk goes on from the current record).
struct Interruption {
    const char* what;
    std::function<void(Data4*, std::vector<FileRecord>&)> act;
};

void writeAheadSequentially(Data4* d, std::vector<FileRecord>& model) {
    const long recno = kAt + kAhead;
    ASSERT_EQ(D4GO(d, kAt), 0);  // the walk's own record: nothing moves
    std::string bytes(D4RECORD(d), D4RECORD_WIDTH(d));
    std::memcpy(bytes.data() + 1, "written ahead       ", 20);
    File4SeqWrite w;
    ASSERT_EQ(FILE4SEQ_WRITE_INIT(w, d, D4RECORD_POSITION(d, recno), 512), 0);
    ASSERT_EQ(FILE4SEQ_WRITE(w, bytes.data(), unsigned(bytes.size())), 0);
    ASSERT_EQ(FILE4SEQ_WRITE_FLUSH(w), 0);
    model[size_t(recno - 1)].name = "written ahead";
}

/// Opens `path` exclusively with read-ahead on and walks from the top to record kAt.
Data4* openAndWalkToMiddle(Code4& c4, const fs::path& path,
                           const std::vector<FileRecord>* model = nullptr) {
    c4.exclusive = 1;
    Data4* d = D4OPEN(c4, path.string());
    if (!d) {
        ADD_FAILURE() << E4TEXT(c4);
        return nullptr;
    }
    D4OPT_START(c4);
    D4OPTIMIZE(d, 1);
    for (int rc = D4TOP(d); rc == 0 && D4RECNO(d) < kAt; rc = D4SKIP(d, 1)) {
        if (model) {
            EXPECT_EQ(here(d), (*model)[size_t(D4RECNO(d) - 1)]) << "record " << D4RECNO(d);
        }
    }
    EXPECT_EQ(D4RECNO(d), kAt);
    return d;
}

}  // namespace

TEST(BlockPrefetch, WhatAHandleDoesInTheMiddleOfALongWalkIsWhatTheRestOfTheWalkReads) {
    const fs::path source = makeStandardTable("prefetch_source.dbf", int(kRecords));
    const std::vector<Interruption> cases = {
        {"nothing", [](Data4*, std::vector<FileRecord>&) {}},
        {"a record ahead written with a sequential write", writeAheadSequentially},
        {"a record ahead changed, then back",
         [](Data4* d, std::vector<FileRecord>& model) {
             ASSERT_EQ(D4GO(d, kAt + kAhead), 0);
             F4ASSIGN(D4FIELD(d, "NAME"), "changed ahead");
             ASSERT_EQ(D4GO(d, kAt), 0);
             model[size_t(kAt + kAhead - 1)].name = "changed ahead";
         }},
        {"the next record deleted, then back",
         [](Data4* d, std::vector<FileRecord>& model) {
             ASSERT_EQ(D4GO(d, kAt + 1), 0);
             D4DELETE(d);
             ASSERT_EQ(D4GO(d, kAt), 0);
             model[size_t(kAt)].deleted = true;
         }},
        {"a record appended, then back",
         [](Data4* d, std::vector<FileRecord>& model) {
             ASSERT_EQ(D4APPEND_START(d, 0), 0);
             F4ASSIGN(D4FIELD(d, "NAME"), "appended");
             ASSERT_EQ(D4APPEND(d), 0);
             ASSERT_EQ(D4GO(d, kAt), 0);
             model.push_back({"appended", false});
         }},
        {"read-ahead switched off and on",
         [](Data4* d, std::vector<FileRecord>&) {
             ASSERT_EQ(D4OPTIMIZE(d, 0), 0);
             ASSERT_EQ(D4OPTIMIZE(d, 1), 0);
         }},
    };
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = tempPath("prefetch.dbf");
        fs::copy_file(source, path, fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(source).replace_extension(".dbt"),
                      fs::path(path).replace_extension(".dbt"),
                      fs::copy_options::overwrite_existing);
        std::vector<FileRecord> model = fileRecords(path);
        Code4 c4;
        Data4* d = openAndWalkToMiddle(c4, path, &model);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(D4RECNO(d), kAt);
        c.act(d, model);
        ASSERT_EQ(D4RECNO(d), kAt);
        // On to the end, then back to the top: every record as the file now holds it.
        int rc = 0;
        long recno = kAt;
        for (; (rc = D4SKIP(d, 1)) == 0; ++recno) {
            ASSERT_EQ(D4RECNO(d), recno + 1);
            ASSERT_EQ(here(d), model[size_t(recno)]) << "record " << recno + 1;
        }
        EXPECT_EQ(rc, r4eof);
        EXPECT_EQ(recno, long(model.size()));
        for (rc = D4BOTTOM(d); rc == 0; rc = D4SKIP(d, -1)) {
            ASSERT_EQ(here(d), model[size_t(D4RECNO(d) - 1)]) << "record " << D4RECNO(d);
        }
        ASSERT_EQ(D4CLOSE(d), 0);
        EXPECT_EQ(fileRecords(path), model);
    }
}

TEST(BlockPrefetch, AHandleClosedOrSwitchedOffWhileBlocksAreReadAheadStopsReading) {
    const fs::path path = makeStandardTable("prefetch_close.dbf", int(kRecords));
    for (const bool switchOff : {false, true}) {
        Code4 c4;
        Data4* d = openAndWalkToMiddle(c4, path);
        ASSERT_NE(d, nullptr);
        if (switchOff) {
            ASSERT_EQ(D4OPTIMIZE(d, 0), 0);
            ASSERT_EQ(D4SKIP(d, 1), 0);
            EXPECT_EQ(fieldText(d, "NAME"), "name" + std::to_string(kAt + 1));
        }
        ASSERT_EQ(D4CLOSE(d), 0);
    }
    EXPECT_EQ(fileRecords(path).size(), size_t(kRecords));
}

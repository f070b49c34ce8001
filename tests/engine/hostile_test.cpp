// Damaged and foreign files give an error code and a text: never a crash, a hang or a read
// out of bounds (the sanitizer build runs these too). tvdb check names each problem.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/byte_order.h"
#include "engine/dbengine.h"
#include "engine/dbf_header.h"
#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using namespace db;
using namespace enginetest;

namespace {

using Bytes = std::string;

// Overwrites two bytes in place, low byte first, with no bounds check and no growth, so a caller
// needs at + 2 <= b.size(). put32 below works the same way over four bytes.
void put16(Bytes& b, size_t at, uint16_t v) {
    putLe16(b.data() + at, v);
}
void put32(Bytes& b, size_t at, uint32_t v) {
    putLe32(b.data() + at, v);
}

// One way to break a table. The function gets its own copy of a good file and may edit, shorten or
// replace it whole, as the absurd field count case does with b = big.
struct DbfCase {
    const char* what;
    std::function<void(Bytes&)> damage;
};

// Joins stdout and stderr, so a test can search the report without knowing which stream a message
// went to. The exit code comes back through the reference because the return value carries the
// text.
std::string tvdbCheck(const std::string& path, int& exitCode) {
    auto r = run(testenv::buildPath("tvdb").string() + " check " + shellQuote(path));
    exitCode = r.exitCode;
    return r.out + r.err;
}

}  // namespace

// A table with a damaged header must be refused twice over: by D4OPEN in this process and by tvdb
// check in its own.
TEST(Hostile, DamagedTableHeadersAreRefusedWithANegativeCodeAndText) {
    auto good = makeStandardTable("good.dbf", 3);
    const Bytes original = readFile(good);
    // The offsets used below: record count at 4 (32 bits), header length at 8 and record length at
    // 10 (16 bits each). Field descriptors of 32 bytes start at 32, with the name in their first
    // 11 bytes, the type at 11 and the length at 16. A cut at 70 therefore falls six bytes into
    // the second descriptor, since 32 + 32 + 6 = 70.
    const DbfCase cases[] = {
        {"empty file", [](Bytes& b) { b.clear(); }},
        {"ten bytes", [](Bytes& b) { b.resize(10); }},
        {"cut inside the field list", [](Bytes& b) { b.resize(70); }},
        {"cut inside the records", [](Bytes& b) { b.resize(b.size() - 40); }},
        {"foreign version byte", [](Bytes& b) { b[0] = 0x30; }},
        {"garbage",
         [](Bytes& b) {
             // A fixed formula instead of random bytes keeps the case the same in every run: byte
             // 0 becomes 7, byte 1 becomes 138.
             for (size_t i = 0; i < b.size(); ++i)
                 b[i] = char((i * 131 + 7) & 0xFF);
         }},
        {"header length 0", [](Bytes& b) { put16(b, 8, 0); }},
        {"header length past the end", [](Bytes& b) { put16(b, 8, 60000); }},
        {"record length 0", [](Bytes& b) { put16(b, 10, 0); }},
        {"record length not the fields' sum", [](Bytes& b) { put16(b, 10, 40); }},
        {"count past the end", [](Bytes& b) { put32(b, 4, 0x7FFFFFFF); }},
        {"count at the maximum", [](Bytes& b) { put32(b, 4, 0xFFFFFFFF); }},
        {"field length 0", [](Bytes& b) { b[32 + 16] = 0; }},
        {"field without a name", [](Bytes& b) { std::memset(&b[32], 0, 11); }},
        {"no field list terminator",
         [](Bytes& b) {
             // The terminator is the last byte of the header, so its position comes from the
             // header length: a one-field header of 65 bytes has it at 64.
             size_t term = getLe16(b.data() + 8) - 1;
             b[term] = 'X';
         }},
        {"absurd field count",
         [](Bytes& b) {
             // A 65,535-byte header full of one-byte fields and no terminator.
             Bytes big(65535 + 10, '\0');
             // The first 32 bytes stay those of the good table, so the version byte still passes
             // and the field list is what gets judged.
             std::memcpy(&big[0], b.data(), 32);
             // Fills p = 32 up to 65472, which makes 2046 descriptors. The bytes after them stay
             // zero, so a search for the terminator finds none inside the header.
             for (size_t p = 32; p + 32 <= 65535; p += 32) {
                 big[p] = 'F';
                 big[p + 11] = 'C';
                 big[p + 16] = 1;
             }
             put16(big, 8, 65535);
             put16(big, 10, 2000);
             // With no records declared, the file cannot be refused for missing record data
             // instead of for its fields.
             put32(big, 4, 0);
             b = big;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again from the undamaged bytes, so the cases do not add up.
        Bytes bytes = original;
        c.damage(bytes);
        auto path = tempPath("bad.dbf");
        writeFile(path, bytes);
        Code4 c4;
        EXPECT_EQ(D4OPEN(c4, path.string()), nullptr);
        EXPECT_LT(c4.errorCode, 0);
        EXPECT_STRNE(E4TEXT(c4), "");
        int rc = 0;
        std::string report = tvdbCheck(path.string(), rc);
        // Exactly 1 is wanted, not just any failure: the checker has to finish and report.
        EXPECT_EQ(rc, 1) << report;
        EXPECT_NE(report.find("problem"), std::string::npos) << report;
    }
}

// Unlike a bad header, a bad memo must not stop the table from opening. The error appears when the
// memo is read, and the caller gets an empty string rather than a null pointer or stray bytes.
TEST(Hostile, BadMemoPointersAndBlocksGiveAMemoErrorAndNoText) {
    auto good = makeStandardTable("memo.dbf", 1);
    auto dbt = tempPath("memo.dbt");
    const Bytes table = readFile(good), memo = readFile(dbt);
    Code4 probe;
    Data4* d = D4OPEN(probe, good.string());
    ASSERT_NE(d, nullptr);
    // File offset of record 1's memo pointer: where the record starts in the file plus how far the
    // field lies inside the record buffer. It has to be worked out before D4CLOSE, while the
    // buffer both pointers refer to still exists.
    const size_t pointerAt =
        size_t(D4RECORD_POSITION(d, 1)) + size_t(F4PTR(D4FIELD(d, "NOTE")) - D4RECORD(d));
    D4CLOSE(d);
    struct MemoCase {
        const char* what;
        std::function<void(Bytes& dbf, Bytes& dbt)> damage;
    } cases[] = {
        {"pointer past the end",
         [&](Bytes& f, Bytes&) { std::memcpy(&f[pointerAt], "     99999", 10); }},
        {"pointer not a number",
         [&](Bytes& f, Bytes&) { std::memcpy(&f[pointerAt], "    12ab  ", 10); }},
        {"pointer at the maximum",
         [&](Bytes& f, Bytes&) { std::memcpy(&f[pointerAt], "4294967295", 10); }},
        {"length past the end", [](Bytes&, Bytes& m) { put32(m, 512 + 4, 0x7FFFFFF0); }},
        {"length below its header", [](Bytes&, Bytes& m) { put32(m, 512 + 4, 3); }},
        {"length one byte past the end, longer than its block",
         [](Bytes&, Bytes& m) {
             // The block starts at 512 in a file of 1124 bytes, which leaves 612. The length
             // written is 613, one too many and also more than one 512-byte block.
             m.resize(1024 + 100, 'x');
             put32(m, 512 + 4, uint32_t(m.size() - 512 + 1));
         }},
        {"length one byte past the end, inside its block",
         [](Bytes&, Bytes& m) {
             // Here 100 bytes follow offset 512 and the length says 101. That is far below the
             // block size, so a check against the block size alone would miss it.
             m.resize(512 + 100, 'x');
             put32(m, 512 + 4, 101);
         }},
        {"no block header", [](Bytes&, Bytes& m) { m[512] = 'x'; }},
        {"memo file cut in its block", [](Bytes&, Bytes& m) { m.resize(515); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes f = table, m = memo;
        c.damage(f, m);
        // Both files are written every time, even if the case damages one of them, which undoes
        // the damage of the case before.
        writeFile(good, f);
        writeFile(dbt, m);
        Code4 c4;
        Data4* t = D4OPEN(c4, good.string());
        ASSERT_NE(t, nullptr) << E4TEXT(c4);
        ASSERT_EQ(D4TOP(t), 0);
        // The memo has to be read before errorCode is looked at, because this read is what sets
        // it.
        EXPECT_STREQ(F4MEMO_STR(D4FIELD(t, "NOTE")), "");
        EXPECT_LT(c4.errorCode, 0);
        EXPECT_STRNE(E4TEXT(c4), "");
        D4CLOSE(t);
        int rc = 0;
        std::string report = tvdbCheck(good.string(), rc);
        EXPECT_EQ(rc, 1) << report;
    }
    // A memo file whose header names an impossible block size cannot be used at all.
    Bytes m = memo;
    // Offsets 20 and 4 both get the value 3, so neither can supply a usable size. The table itself
    // is restored below, which leaves the memo header as the one fault.
    put16(m, 20, 3);
    put32(m, 4, 3);
    writeFile(good, table);
    writeFile(dbt, m);
    Code4 c4;
    EXPECT_EQ(D4OPEN(c4, good.string()), nullptr);
    EXPECT_EQ(c4.errorCode, e4memo);
}

TEST(Hostile, DbaseIIIMemoWithoutTerminatorEndsAtTheEndOfTheFile) {
    // A dBase III table (0x83) whose only memo runs to the end of the memo file.
    auto path = makeStandardTable("d3.dbf", 1);
    Bytes f = readFile(path);
    // Changing the version byte moves nothing else, so the pointer offset found below also holds
    // for the edited copy in f.
    f[0] = char(0x83);
    Code4 probe;
    Data4* d = D4OPEN(probe, path.string());
    const size_t pointerAt =
        size_t(D4RECORD_POSITION(d, 1)) + size_t(F4PTR(D4FIELD(d, "NOTE")) - D4RECORD(d));
    D4CLOSE(d);
    // Block 1 begins at byte 512, right after the header block built below.
    std::memcpy(&f[pointerAt], "         1", 10);
    writeFile(path, f);
    Bytes m(512, '\0');
    m[16] = 3;
    // 5000 bytes run over nine full blocks and end inside the tenth, so the read has to cross
    // block borders and then stop at the end of the file.
    m += std::string(5000, 'q');
    writeFile(tempPath("d3.dbt"), m);
    Code4 c4;
    d = D4OPEN(c4, path.string());
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    ASSERT_EQ(D4TOP(d), 0);
    EXPECT_EQ(std::string(F4MEMO_STR(D4FIELD(d, "NOTE"))), std::string(5000, 'q'));
}

// A FIFO, a device or a directory where a table or one of its companions should be: every
// open refuses it at once (a FIFO would block the open until a writer came, /dev/zero would
// never end). Each call runs under an alarm or `timeout`, so a hang fails the test instead of
// stalling it. tvdb info and dump read a table whose index cannot be opened without it.
TEST(Hostile, NonRegularFilesAreRefusedWithoutWaiting) {
    namespace fs = std::filesystem;
    const fs::path dir = tempPath("nonregular");
    fs::create_directories(dir);
    auto fifo = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0) << p; };
    struct Case {
        const char* what;
        const char* table;  // the name tvdb and D4OPEN are given
        // True where the table itself is sound and its index is the obstacle: info and dump must
        // then succeed, while check and D4OPEN still fail.
        bool readableWithoutIndex;
        std::function<void(const fs::path& dir)> make;
    } cases[] = {
        {"a FIFO as the table", "F.DBF", false, [&](const fs::path& d) { fifo(d / "F.DBF"); }},
        {"a link to a FIFO", "L.DBF", false,
         [&](const fs::path& d) {
             // The name opened is a link, so what counts is the type of the file it leads to.
             fifo(d / "target");
             fs::create_symlink(d / "target", d / "L.DBF");
         }},
        {"a link to /dev/zero", "Z.DBF", false,
         [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "Z.DBF"); }},
        {"a directory", "D.DBF", false,
         [](const fs::path& d) { fs::create_directory(d / "D.DBF"); }},
        {"a FIFO as the memo file", "M.DBF", false,
         [&](const fs::path& d) {
             // Copies the table without its memo file, which leaves the name M.DBT free for the
             // FIFO.
             fs::copy_file(makeStandardTable("m.dbf", 2), d / "M.DBF");
             fifo(d / "M.DBT");
         }},
        {"a FIFO as the production index", "X.DBF", true,
         [&](const fs::path& d) {
             // Creating the table with a tag gives it a production index. That file is then
             // swapped for a FIFO under the same name.
             auto r = run(testenv::buildPath("tvdb").string() + " create " +
                          shellQuote((d / "X.DBF").string()) + " NAME:C:10 --tag NAME_T:NAME");
             ASSERT_EQ(r.exitCode, 0) << r.err;
             fs::remove(d / "X.MDX");
             fifo(d / "X.MDX");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(dir);
        const std::string path = (dir / c.table).string();
        // If the open blocks, SIGALRM ends the whole test process. alarm(0) cancels it afterwards,
        // so it cannot go off during the tvdb runs, which have their own limit.
        alarm(20);
        Code4 c4;
        EXPECT_EQ(D4OPEN(c4, path), nullptr);
        // Any nonzero code will do here, positive ones included, whereas the damaged-header test
        // insists on a negative one.
        EXPECT_NE(c4.errorCode, 0);
        EXPECT_STRNE(E4TEXT(c4), "");
        alarm(0);
        for (const char* cmd : {"info", "check", "dump"}) {
            // A run killed by timeout ends with a status that is neither 0 nor 1, so a hang cannot
            // pass for a refusal.
            auto r = run("timeout -s KILL 20 " + testenv::buildPath("tvdb").string() + " " + cmd +
                         " " + shellQuote(path));
            const bool reads = c.readableWithoutIndex && std::string(cmd) != "check";
            EXPECT_EQ(r.exitCode, reads ? 0 : 1) << cmd << ": " << r.out << r.err;
            if (!reads) {
                EXPECT_FALSE(r.err.empty()) << cmd;
            }
        }
    }
}

// A memo header whose next free block points past the end of the file: tvdb check reports
// it, and the next memo written goes at the file's real end (no hole of gigabytes before
// it) with the header put right.
TEST(Hostile, AMemoHeaderPointingPastTheEndIsReportedAndNotFollowed) {
    auto path = makeStandardTable("farfree.dbf", 3);
    auto dbt = tempPath("farfree.dbt");
    const Bytes table = readFile(path), memo = readFile(dbt);
    // The first value would put the next memo almost 8 GiB into the file and the second almost 2
    // TiB. The third is just two blocks past the end: a file of 4 blocks gets 6 where 4 is right.
    for (uint32_t next : {0xFFFFFFu, 0xFFFFFFFEu, uint32_t(memo.size() / 512 + 2)}) {
        SCOPED_TRACE(next);
        // The previous round gave record 2 a new memo pointer, so the table is restored together
        // with the memo file.
        writeFile(path, table);
        Bytes m = memo;
        put32(m, 0, next);
        writeFile(dbt, m);
        int rc = 0;
        std::string report = tvdbCheck(path.string(), rc);
        EXPECT_EQ(rc, 1) << report;
        EXPECT_NE(report.find("past the end"), std::string::npos) << report;

        Code4 c4;
        Data4* d = D4OPEN(c4, path.string());
        ASSERT_NE(d, nullptr) << E4TEXT(c4);
        ASSERT_EQ(D4GO(d, 2), 0);
        ASSERT_EQ(F4MEMO_ASSIGN(D4FIELD(d, "NOTE"), "written after the damage"), 0);
        ASSERT_EQ(D4FLUSH(d), 0) << E4TEXT(c4);
        // Leaves record 2 and comes back, so that the text is compared after the record has been
        // loaded again.
        ASSERT_EQ(D4GO(d, 1), 0);
        ASSERT_EQ(D4GO(d, 2), 0);
        EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "written after the damage");
        D4CLOSE(d);
        const Bytes after = readFile(dbt);
        // The new memo fits in one 512-byte block, so two blocks of growth are ample.
        EXPECT_LE(after.size(), memo.size() + 1024) << "a hole before the new memo";
        EXPECT_EQ(after.size() % 512, 0u);
        // The next free block must equal the file size in blocks: 2560 bytes give 5.
        EXPECT_EQ(getLe32(reinterpret_cast<const uint8_t*>(after.data())), after.size() / 512);
        report = tvdbCheck(path.string(), rc);
        EXPECT_EQ(rc, 0) << report;
    }
}

// A memo file made 2 TiB long (sparse) by a memo written at block 0xFFFFFFFE, as a damaged
// header once caused: tvdb pack shrinks it back and keeps every memo.
TEST(Hostile, PackShrinksASparseMemoFileWrittenFarOut) {
    auto path = makeStandardTable("sparse.dbf", 3);
    auto dbt = tempPath("sparse.dbt");
    Code4 probe;
    Data4* d = D4OPEN(probe, path.string());
    ASSERT_NE(d, nullptr);
    const size_t pointerAt =
        size_t(D4RECORD_POSITION(d, 2)) + size_t(F4PTR(D4FIELD(d, "NOTE")) - D4RECORD(d));
    D4CLOSE(d);
    const uint32_t far = 0xFFFFFFFEu;
    // A memo block built by hand: four marker bytes, a length that counts the 8-byte header plus
    // the text (8 + 7 = 15), the text from offset 8, then two end bytes at 15 and 16 that the
    // length leaves out.
    Bytes block(512, '\0');
    const std::string text = "far out";
    std::memcpy(&block[0], "\xFF\xFF\x08\x00", 4);
    put32(block, 4, uint32_t(8 + text.size()));
    std::memcpy(&block[8], text.data(), text.size());
    block[8 + text.size()] = 0x1F;
    block[9 + text.size()] = 0x1A;
    {
        // Mode r+b keeps the existing contents. Truncating would lose the notes of records 1 and
        // 3, which are compared after the pack.
        FILE* f = std::fopen(dbt.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        // The product needs 64 bits: 4294967294 * 512 is 1024 bytes short of 2 TiB and would wrap
        // in 32.
        ASSERT_EQ(fseeko(f, off_t(uint64_t(far) * 512), SEEK_SET), 0);
        if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) {
            std::fclose(f);
            GTEST_SKIP() << "the file system holds no 2 TiB file";
        }
        uint8_t head[4];
        // The header names the block after the far one, 0xFFFFFFFF, the highest number its 32 bits
        // can hold.
        putLe32(head, far + 1);
        ASSERT_EQ(fseeko(f, 0, SEEK_SET), 0);
        ASSERT_EQ(std::fwrite(head, 1, 4, f), 4u);
        std::fclose(f);
    }
    Bytes t = readFile(path);
    // This is 0xFFFFFFFE in decimal, and its ten digits fill the pointer field exactly.
    std::memcpy(&t[pointerAt], "4294967294", 10);
    writeFile(path, t);
    // Makes sure the file really is huge before the pack, or the size test after it would prove
    // nothing.
    ASSERT_GT(std::filesystem::file_size(dbt), uint64_t(far) * 512);
    auto r = run(testenv::buildPath("tvdb").string() + " pack " + shellQuote(path.string()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_LT(std::filesystem::file_size(dbt), 64u * 1024);
    Code4 c4;
    d = D4OPEN(c4, path.string());
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    // Records 1 and 3 show that the old memos survived, record 2 that the far one was carried
    // over.
    ASSERT_EQ(D4GO(d, 1), 0);
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "note 1");
    ASSERT_EQ(D4GO(d, 2), 0);
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "far out");
    ASSERT_EQ(D4GO(d, 3), 0);
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "note 3");
    D4CLOSE(d);
    int rc = 0;
    std::string report = tvdbCheck(path.string(), rc);
    EXPECT_EQ(rc, 0) << report;
}

// The table core on real files: create, append, read, move, change, memos, header upkeep,
// pack and memo compression, field assignment rules, companion files, bulk appends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/byte_order.h"
#include "engine/dbengine.h"
#include "engine/dbf_header.h"
#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using namespace db;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// DATE4TODAY fills eight digits and a terminator, which is why the buffer has nine places. The
// return makes a string of its own, so the result does not point into the local buffer.
std::string today() {
    char buf[9];
    DATE4TODAY(buf);
    return buf;
}

}  // namespace

// The walk pins down where the handle stands after a move past either end. Before the first record
// it stays on record 1 and answers r4bof; past the last of the 5 records it stands on 6, one
// beyond the count, from where a skip of -1 lands on 5 again.
TEST(Table, AppendedRecordsReadBackInEveryOrderOfMoving) {
    auto path = makeStandardTable("moves.dbf", 5);
    Code4 c4;
    Data4* d = D4OPEN(c4, path.string());
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    EXPECT_EQ(D4RECCOUNT(d), 5);
    EXPECT_EQ(D4NUM_FIELDS(d), 6);
    EXPECT_STREQ(F4NAME(D4FIELD_J(d, 6)), "NOTE");
    EXPECT_EQ(F4TYPE(D4FIELD(d, "price")), 'N');
    EXPECT_EQ(D4FIELD(d, "nosuch"), nullptr);
    EXPECT_EQ(D4FIELD_J(d, 7), nullptr);

    ASSERT_EQ(D4TOP(d), 0);
    EXPECT_EQ(D4RECNO(d), 1);
    EXPECT_EQ(fieldText(d, "NAME"), "name1");
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "note 1");
    EXPECT_EQ(D4SKIP(d, -1), r4bof);
    EXPECT_TRUE(D4BOF(d));
    EXPECT_EQ(D4RECNO(d), 1);
    EXPECT_EQ(D4SKIP(d, 3), 0);
    EXPECT_EQ(D4RECNO(d), 4);
    // The fixture gives a memo only to odd records, so record 4 must read as an empty string
    // rather than as null or as the memo read last.
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "");
    EXPECT_EQ(D4SKIP(d, 2), r4eof);
    EXPECT_TRUE(D4EOF(d));
    EXPECT_EQ(D4RECNO(d), 6);
    EXPECT_EQ(D4SKIP(d, -1), 0);
    EXPECT_EQ(D4RECNO(d), 5);
    EXPECT_EQ(D4BOTTOM(d), 0);
    EXPECT_EQ(fieldText(d, "SEQ"), "       5");
    EXPECT_EQ(D4GO(d, 3), 0);
    EXPECT_EQ(fieldText(d, "PRICE"), "     12.50");
    EXPECT_TRUE(F4TRUE(D4FIELD(d, "OK")));
    // A D4GO far beyond the table ends in the same state as skipping off the end: the result is
    // r4eof, and D4EOF holds afterwards.
    EXPECT_EQ(D4GO(d, 99), r4eof);
    EXPECT_TRUE(D4EOF(d));
    EXPECT_EQ(D4CLOSE(d), 0);
}

// With no records both end flags hold at once. A loop that starts with D4TOP and runs while the
// result is 0 therefore never enters its body on an empty table.
TEST(Table, EmptyTableIsAtEndAndStart) {
    auto path = makeStandardTable("empty.dbf", 0);
    Code4 c4;
    Data4* d = D4OPEN(c4, path.string());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(D4TOP(d), r4eof);
    EXPECT_TRUE(D4EOF(d));
    EXPECT_TRUE(D4BOF(d));
    EXPECT_EQ(D4BOTTOM(d), r4eof);
    EXPECT_EQ(D4SKIP(d, 1), r4eof);
}

// Reads the raw bytes instead of asking the engine, so an error shared by its reader and its
// writer would still show. The expected offsets follow from one field of 3 characters: a header of
// 32 + 32 + 1 = 65 bytes, then a record of 4 bytes, a deletion flag and the text.
TEST(Table, HeaderKeepsVersionCountDateAndEndMarker) {
    const Field4Info plain[] = {{"A", 'C', 3, 0}, {nullptr, 0, 0, 0}};
    Code4 c4;
    Data4* d = D4CREATE(c4, tempPath("plain.dbf").string(), plain, nullptr);
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    D4APPEND_START(d, 0);
    F4ASSIGN(D4FIELD(d, "A"), "xyz");
    ASSERT_EQ(D4APPEND(d), 0);
    // The count is in the file as soon as the append returns, for any reader.
    EXPECT_EQ(getLe32(reinterpret_cast<const uint8_t*>(readFile(tempPath("plain.dbf")).data()) + 4),
              1u);
    D4CLOSE(d);
    std::string bytes = readFile(tempPath("plain.dbf"));
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(b[0], 0x03);
    EXPECT_EQ(getLe32(b + 4), 1u);
    EXPECT_EQ(getLe16(b + 8), 32 + 32 + 1);
    EXPECT_EQ(getLe16(b + 10), 4);
    char date[9];
    // The year byte counts from 1900 without wrapping at 100, so 2024 is held as 124. The
    // remainders keep month and day to two digits, so even a damaged header yields text that fits
    // the nine-place buffer.
    std::snprintf(date, sizeof date, "%04d%02d%02d", 1900 + b[1], b[2] % 100, b[3] % 100);
    EXPECT_EQ(std::string(date), today());
    // 65 bytes of header, 4 of record and 1 end marker make 70. The space in front of xyz is the
    // flag of a record that is not deleted.
    ASSERT_EQ(bytes.size(), 65u + 4 + 1);
    EXPECT_EQ(bytes.substr(65, 4), " xyz");
    EXPECT_EQ(bytes.back(), '\x1A');

    auto memoTable = makeStandardTable("withmemo.dbf", 1);
    // The first byte tells whether the table has a memo file: 0x8B here, against 0x03 for the
    // table without one.
    EXPECT_EQ(uint8_t(readFile(memoTable)[0]), 0x8B);
    std::string dbt = readFile(tempPath("withmemo.dbt"));
    ASSERT_GE(dbt.size(), 1024u);
    EXPECT_EQ(getLe16(dbt.data() + 20), 512);
    // The first memo starts in block 1, right after the 512-byte header block. The length 4 must
    // be given, because the expected bytes end in a zero that would otherwise cut the string to
    // three.
    EXPECT_EQ(dbt.substr(512, 4), std::string("\xFF\xFF\x08\x00", 4));
}

// Three ways of saving a change are tried in turn: an explicit flush for record 2, moving away for
// record 1 and closing for record 3. The second half reads with a fresh Code4, so what it sees
// comes from the files and not from the first handle's buffer.
TEST(Table, ChangesDeletesAndMemosAreWrittenAndSeenAfterReopen) {
    auto path = makeStandardTable("change.dbf", 3);
    {
        Code4 c4;
        Data4* d = D4OPEN(c4, path.string());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(D4GO(d, 2), 0);
        F4ASSIGN(D4FIELD(d, "NAME"), "a name that is longer than twenty");
        F4MEMO_ASSIGN(D4FIELD(d, "NOTE"), std::string(1500, 'm').c_str());
        D4DELETE(d);
        ASSERT_EQ(D4FLUSH(d), 0);
        ASSERT_EQ(D4GO(d, 1), 0);
        F4MEMO_ASSIGN(D4FIELD(d, "NOTE"), "");
        ASSERT_EQ(D4SKIP(d, 2), 0);  // moving away writes the change
        D4RECALL(d);
        D4CLOSE(d);
    }
    Code4 c4;
    Data4* d = D4OPEN(c4, path.string());
    ASSERT_EQ(D4GO(d, 2), 0);
    EXPECT_EQ(fieldText(d, "NAME"), "a name that is longe");
    EXPECT_TRUE(D4DELETED(d));
    EXPECT_EQ(std::string(F4MEMO_STR(D4FIELD(d, "NOTE"))), std::string(1500, 'm'));
    EXPECT_EQ(F4MEMO_LEN(D4FIELD(d, "NOTE")), 1500u);
    ASSERT_EQ(D4GO(d, 1), 0);
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "");
    // An empty memo is stored as ten blanks in the record's memo entry, not as a pointer to an
    // empty block, so the raw field is checked as well as the text.
    EXPECT_EQ(std::string(F4PTR(D4FIELD(d, "NOTE")), 10), std::string(10, ' '));
    ASSERT_EQ(D4GO(d, 3), 0);
    EXPECT_FALSE(D4DELETED(d));
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "note 3");
}

// Memo texts around the 512-byte block: a text that fits the first block with its 8-byte
// header, one that fills it exactly, one a byte over, and several blocks. F4MEMO_LEN, asked
// before or after F4MEMO_STR, answers the text the record points to now: after a move, a new
// memo written by this handle or by another one, and a memo compression.
TEST(Table, MemoTextsAndLengthsAcrossBlockBoundaries) {
    // With the 8-byte header, 503, 504 and 505 characters take 511, 512 and 513 bytes, so the last
    // needs a second block. In the same way 1015, 1016 and 1017 lie around two blocks, and 5000
    // takes ten.
    const size_t lengths[] = {0, 1, 503, 504, 505, 1015, 1016, 1017, 5000};
    const long n = long(std::size(lengths));
    auto path = makeStandardTable("lengths.dbf", int(n));
    // A different letter at each 97th place (a at 0, t at 97, m at 194) makes blocks
    // distinguishable. A plain run of one letter would compare equal even if blocks were read in
    // the wrong order.
    auto textOf = [](size_t len, char c) {
        std::string t(len, c);
        for (size_t i = 0; i < len; i += 97) {
            t[i] = char('a' + i % 26);
        }
        return t;
    };
    {
        Code4 c4;
        Data4* d = D4OPEN(c4, path.string());
        ASSERT_NE(d, nullptr);
        for (long r = 1; r <= n; ++r) {
            ASSERT_EQ(D4GO(d, r), 0);
            ASSERT_EQ(F4MEMO_ASSIGN(D4FIELD(d, "NOTE"), textOf(lengths[r - 1], 'm').c_str()), 0);
        }
        ASSERT_EQ(D4FLUSH(d), 0);
        D4CLOSE(d);
    }
    Code4 c4;
    Data4* d = D4OPEN(c4, path.string());
    ASSERT_NE(d, nullptr);
    Field4* note = D4FIELD(d, "NOTE");
    // Two passes ask in both orders, since either call may be the first to meet the record's memo.
    // The D4GO before each pair makes the length in the second pass come from the new record and
    // not from the text fetched for the previous one.
    for (bool lengthFirst : {false, true}) {
        for (long r = 1; r <= n; ++r) {
            SCOPED_TRACE(std::to_string(lengths[r - 1]) + (lengthFirst ? " length first" : ""));
            ASSERT_EQ(D4GO(d, r), 0);
            size_t len = lengthFirst ? F4MEMO_LEN(note) : 0;
            std::string text(F4MEMO_STR(note));
            if (!lengthFirst) {
                len = F4MEMO_LEN(note);
            }
            EXPECT_EQ(text, textOf(lengths[r - 1], 'm'));
            EXPECT_EQ(len, lengths[r - 1]);
        }
    }
    EXPECT_EQ(c4.errorCode, 0) << E4TEXT(c4);

    // This handle writes a new memo on the record it stands on.
    ASSERT_EQ(D4GO(d, 2), 0);
    EXPECT_EQ(F4MEMO_LEN(note), 1u);
    ASSERT_EQ(F4MEMO_ASSIGN(note, textOf(700, 'p').c_str()), 0);
    ASSERT_EQ(D4FLUSH(d), 0);
    EXPECT_EQ(F4MEMO_LEN(note), 700u);
    EXPECT_EQ(std::string(F4MEMO_STR(note)), textOf(700, 'p'));

    // Another handle changes the memo of record 3; the next move here sees it.
    ASSERT_EQ(D4GO(d, 3), 0);
    EXPECT_EQ(F4MEMO_LEN(note), 503u);
    {
        Code4 other;
        Data4* o = D4OPEN(other, path.string());
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(D4GO(o, 3), 0);
        ASSERT_EQ(F4MEMO_ASSIGN(D4FIELD(o, "NOTE"), "short now"), 0);
        ASSERT_EQ(D4FLUSH(o), 0);
        D4CLOSE(o);
    }
    // The handle already stands on record 3, yet this D4GO must read it again. If moving to the
    // current record were treated as nothing to do, the old length 503 would remain.
    ASSERT_EQ(D4GO(d, 3), 0);
    EXPECT_EQ(F4MEMO_LEN(note), 9u);
    EXPECT_STREQ(F4MEMO_STR(note), "short now");

    // A memo compression moves the memos under the current record.
    ASSERT_EQ(D4GO(d, n), 0);
    EXPECT_EQ(F4MEMO_LEN(note), 5000u);
    // The whole table is locked before its memos are moved. The handle stays on record 9
    // throughout, and its next memo reads must follow the new block number, not the one held
    // before the compression.
    ASSERT_EQ(D4LOCK_ALL(d), 0);
    ASSERT_EQ(D4MEMO_COMPRESS(d), 0) << E4TEXT(c4);
    EXPECT_EQ(F4MEMO_LEN(note), 5000u);
    EXPECT_EQ(std::string(F4MEMO_STR(note)), textOf(5000, 'm'));
    ASSERT_EQ(D4GO(d, 2), 0);
    EXPECT_EQ(std::string(F4MEMO_STR(note)), textOf(700, 'p'));
    EXPECT_EQ(F4MEMO_LEN(note), 700u);
    D4CLOSE(d);
}

// Appending starts from the current record's contents, so a caller that wants an empty record has
// to call D4BLANK after D4APPEND_START. The second argument decides whether the memo comes along.
TEST(Table, AppendStartKeepsTheCurrentRecordAsTemplateButNotItsDeletion) {
    auto path = makeStandardTable("template.dbf", 2);
    Code4 c4;
    Data4* d = D4OPEN(c4, path.string());
    ASSERT_EQ(D4GO(d, 2), 0);
    D4DELETE(d);
    ASSERT_EQ(D4APPEND_START(d, 0), 0);  // writes the deletion of record 2 first
    F4ASSIGN(D4FIELD(d, "NAME"), "third");
    ASSERT_EQ(D4APPEND(d), 0);
    EXPECT_EQ(D4RECNO(d), 3);
    EXPECT_FALSE(D4DELETED(d));
    EXPECT_EQ(fieldText(d, "SEQ"), "       2") << "unassigned fields come from the template";
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "") << "memo entries start empty with 0";
    ASSERT_EQ(D4GO(d, 2), 0);
    EXPECT_TRUE(D4DELETED(d));
    ASSERT_EQ(D4GO(d, 1), 0);
    ASSERT_EQ(D4APPEND_START(d, 1), 0);
    ASSERT_EQ(D4APPEND(d), 0);
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "note 1") << "copied with 1";
    // Changing the memo of record 1 after the copy shows that record 4 has its own. If both
    // records pointed to one block, this edit could alter the text of the other.
    ASSERT_EQ(D4GO(d, 1), 0);
    F4MEMO_ASSIGN(D4FIELD(d, "NOTE"), "changed");
    ASSERT_EQ(D4FLUSH(d), 0);
    ASSERT_EQ(D4GO(d, 4), 0);
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "note 1") << "a copy, not a shared block";
}

// Of 20 records the multiples of 3 are deleted, six in all, which leaves 14. Each rewritten memo
// is a little over 600 characters and takes two blocks, so the surviving text is a small part of
// what has been written by the time of the compression.
TEST(Table, PackDropsDeletedRecordsAndMemoCompressKeepsLiveMemos) {
    auto path = makeStandardTable("pack.dbf", 20);
    {
        Code4 c4;
        Data4* d = D4OPEN(c4, path.string());
        for (long r = 1; r <= 20; ++r) {
            D4GO(d, r);
            // Rewrite every memo a few times so the memo file holds dead blocks.
            for (int k = 0; k < 3; ++k) {
                F4MEMO_ASSIGN(D4FIELD(d, "NOTE"), ("memo " + std::to_string(r) + "/" +
                                                   std::to_string(k) + std::string(600, 'x'))
                                                      .c_str());
                D4FLUSH(d);
            }
            if (r % 3 == 0) {
                D4DELETE(d);
            }
        }
        EXPECT_EQ(D4PACK(d), r4locked) << "a shared, unlocked handle must not pack";
        // D4PACK does not take the lock itself; it refuses with r4locked until the caller holds
        // the whole table. The refused call must also change nothing, since the same handle packs
        // successfully right after.
        ASSERT_EQ(D4LOCK_ALL(d), 0);
        ASSERT_EQ(D4PACK(d), 0) << E4TEXT(c4);
        EXPECT_EQ(D4RECCOUNT(d), 14);
        auto before = fs::file_size(tempPath("pack.dbt"));
        ASSERT_EQ(D4MEMO_COMPRESS(d), 0) << E4TEXT(c4);
        EXPECT_LT(fs::file_size(tempPath("pack.dbt")), before / 2);
        D4CLOSE(d);
    }
    Code4 c4;
    Data4* d = D4OPEN(c4, path.string());
    ASSERT_EQ(D4RECCOUNT(d), 14);
    // The header is one 32-byte block, six field entries of 32 bytes and a terminator, 225 bytes
    // together. With 14 records of 58 bytes and the end marker the file is 1038 bytes, so a pack
    // that left old records behind the new end would fail here.
    EXPECT_EQ(fs::file_size(path), 32u * 7 + 1 + 14u * D4RECORD_WIDTH(d) + 1);
    long expect = 1;
    for (int rc = D4TOP(d); rc == 0; rc = D4SKIP(d, 1), ++expect) {
        // Steps over the numbers that were packed away: after 1 and 2 the third record must be
        // name4. One extra step is enough, because two multiples of 3 never follow each other.
        if (expect % 3 == 0) {
            ++expect;
        }
        EXPECT_FALSE(D4DELETED(d));
        EXPECT_EQ(fieldText(d, "NAME"), "name" + std::to_string(expect));
        EXPECT_EQ(std::string(F4MEMO_STR(D4FIELD(d, "NOTE"))),
                  "memo " + std::to_string(expect) + "/2" + std::string(600, 'x'));
    }
    // A separate process checks the packed table as well, while this handle still has it open for
    // sharing.
    auto check = run(testenv::buildPath("tvdb").string() + " check " + shellQuote(path.string()));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

// The rules differ by type. Character fields keep the left part and pad on the right; numeric
// fields drop surrounding blanks, align right and turn into asterisks when the number is too wide,
// so 1234567 in six places is never stored as a plausible but wrong 123456.
TEST(Table, FieldAssignmentCutsPadsAndAlignsByType) {
    const Field4Info fields[] = {{"C", 'C', 5, 0}, {"N", 'N', 6, 0}, {"P", 'N', 8, 2},
                                 {"L", 'L', 1, 0}, {"D", 'D', 8, 0}, {nullptr, 0, 0, 0}};
    Code4 c4;
    Data4* d = D4CREATE(c4, tempPath("assign.dbf").string(), fields, nullptr);
    ASSERT_NE(d, nullptr);
    D4APPEND_START(d, 0);
    D4BLANK(d);
    struct Case {
        const char* field;
        const char* text;
        const char* stored;
    } cases[] = {
        {"C", "ab", "ab   "},   {"C", "abcdefg", "abcde"},     {"N", "42", "    42"},
        {"N", " 7 ", "     7"}, {"N", "1234567", "******"},    {"P", "3.14", "    3.14"},
        {"L", "T", "T"},        {"D", "20240229", "20240229"},
    };
    for (const auto& c : cases) {
        Field4* f = D4FIELD(d, c.field);
        F4ASSIGN(f, c.text);
        EXPECT_EQ(std::string(F4STR(f)), c.stored) << c.field << " <- " << c.text;
    }
    // A long is written with the field's own decimals: -12 in a field of width 8 with 2 decimals
    // becomes two blanks and -12.00.
    F4ASSIGN_LONG(D4FIELD(d, "P"), -12);
    EXPECT_STREQ(F4STR(D4FIELD(d, "P")), "  -12.00");
    F4ASSIGN_LONG(D4FIELD(d, "N"), 123);
    EXPECT_STREQ(F4STR(D4FIELD(d, "N")), "   123");
    // F4ASSIGN_CHAR stores the byte value 2 itself, not the digit, and blanks the remaining four
    // places.
    F4ASSIGN_CHAR(D4FIELD(d, "C"), 2);
    EXPECT_EQ(std::string(F4STR(D4FIELD(d, "C"))), std::string("\x02    "));
    F4BLANK(D4FIELD(d, "C"));
    EXPECT_STREQ(F4STR(D4FIELD(d, "C")), "     ");
    for (const char* t : {"T", "t", "Y", "y"}) {
        F4ASSIGN(D4FIELD(d, "L"), t);
        EXPECT_TRUE(F4TRUE(D4FIELD(d, "L"))) << t;
    }
    for (const char* t : {"F", "N", " ", "?"}) {
        F4ASSIGN(D4FIELD(d, "L"), t);
        EXPECT_FALSE(F4TRUE(D4FIELD(d, "L"))) << t;
    }
}

// Each list breaks one rule: names that differ only in case, an unknown type, a name of 11
// characters, a field of length 0 and a list without fields. E4SET returns the code it replaces,
// so one call both reads the error and clears it for the next attempt.
TEST(Table, CreateRefusesBadFieldListsAndExistingFilesUnderSafety) {
    Code4 c4;
    const Field4Info dup[] = {{"A", 'C', 3, 0}, {"a", 'C', 3, 0}, {nullptr, 0, 0, 0}};
    const Field4Info badType[] = {{"A", 'X', 3, 0}, {nullptr, 0, 0, 0}};
    const Field4Info longName[] = {{"ELEVENCHARS", 'C', 3, 0}, {nullptr, 0, 0, 0}};
    const Field4Info zero[] = {{"A", 'C', 0, 0}, {nullptr, 0, 0, 0}};
    const Field4Info none[] = {{nullptr, 0, 0, 0}};
    for (const Field4Info* f : {dup, badType, longName, zero, none}) {
        E4SET(c4, 0);
        EXPECT_EQ(D4CREATE(c4, tempPath("bad.dbf").string(), f, nullptr), nullptr);
        EXPECT_EQ(E4SET(c4, 0), e4create);
    }
    auto path = makeStandardTable("exists.dbf", 2);
    EXPECT_EQ(D4CREATE(c4, path.string(), standardFields(), nullptr), nullptr);
    EXPECT_EQ(E4SET(c4, 0), e4create);
    // The handle opened here is deliberately left open, because it is what makes the next create
    // fail with r4locked although safety is off. D4CLOSE_ALL then releases it, and only after that
    // can the file be replaced.
    EXPECT_EQ(D4RECCOUNT(D4OPEN(c4, path.string())), 2);
    // Replacing a file another handle holds open is refused with 50.
    c4.safety = 0;
    EXPECT_EQ(D4CREATE(c4, path.string(), standardFields(), nullptr), nullptr);
    EXPECT_EQ(E4SET(c4, 0), r4locked);
    D4CLOSE_ALL(c4);
    Data4* d = D4CREATE(c4, path.string(), standardFields(), nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(D4RECCOUNT(d), 0);
}

TEST(Table, FieldsOfOtherTypesReadAsTheirRawText) {
    auto path = makeStandardTable("othertype.dbf", 1);
    std::string bytes = readFile(path);
    // The type letter sits 11 bytes into a field entry, after the name, and the first entry
    // follows the 32-byte file header. That makes byte 43 the type of NAME; its length stays 20,
    // so the records keep their layout.
    bytes[32 + 11] = 'Y';  // NAME becomes a type this engine does not know
    writeFile(path, bytes);
    Code4 c4;
    Data4* d = D4OPEN(c4, path.string());
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    Field4* f = D4FIELD(d, "NAME");
    EXPECT_EQ(F4TYPE(f), 'Y');
    ASSERT_EQ(D4TOP(d), 0);
    EXPECT_EQ(std::string(F4STR(f)), "name1" + std::string(15, ' '));
    auto dump = run(testenv::buildPath("tvdb").string() + " dump " + shellQuote(path.string()));
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_NE(dump.out.find("\"NAME\":\"name1\""), std::string::npos) << dump.out;
}

// The tag names a field the table does not have, so the create fails for a reason that lies in the
// index, not in the table. A leftover .dbf would make a corrected second attempt fail too, since
// with safety on an existing file is refused.
TEST(Table, FailedCreateLeavesNoFilesBehind) {
    const Tag4Info badTag[] = {{"BAD", "NOSUCHFIELD + 1", nullptr, 0, 0},
                               {nullptr, nullptr, nullptr, 0, 0}};
    Code4 c4;
    EXPECT_EQ(D4CREATE(c4, tempPath("halfmade.dbf").string(), standardFields(), badTag), nullptr);
    EXPECT_LT(E4SET(c4, 0), 0);
    EXPECT_FALSE(fs::exists(tempPath("halfmade.dbf")));
    EXPECT_FALSE(fs::exists(tempPath("halfmade.dbt")));
    EXPECT_FALSE(fs::exists(tempPath("halfmade.mdx")));
}

// A header longer than the first read at open (300 fields, 9,633 bytes) is read whole; cut
// inside it, the table is refused as damaged.
TEST(Table, HeadersLongerThanTheFirstReadOpenWhole) {
    std::vector<std::string> names;
    std::vector<Field4Info> fields;
    for (int i = 1; i <= 300; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "F%03d", i);
        names.push_back(name);
    }
    // The pointers are taken in a second loop, once the vector of names has stopped growing.
    // Taking them while names are still added would leave dangling pointers, because growth moves
    // the strings and short ones keep their characters inside the object.
    for (const std::string& n : names) {
        fields.push_back({n.c_str(), 'C', 3, 0});
    }
    fields.push_back({nullptr, 0, 0, 0});
    const std::string path = tempPath("wide.dbf").string();
    Code4 c4;
    Data4* d = D4CREATE(c4, path, fields.data(), nullptr);
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    D4APPEND_START(d, 0);
    D4BLANK(d);
    F4ASSIGN(D4FIELD(d, "F001"), "one");
    F4ASSIGN(D4FIELD(d, "F300"), "end");
    ASSERT_EQ(D4APPEND(d), 0) << E4TEXT(c4);
    D4CLOSE(d);
    d = D4OPEN(c4, path);
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    EXPECT_EQ(D4NUM_FIELDS(d), 300);
    ASSERT_EQ(D4TOP(d), 0);
    EXPECT_STREQ(F4STR(D4FIELD(d, "F001")), "one");
    EXPECT_STREQ(F4STR(D4FIELD(d, "F300")), "end");
    D4CLOSE(d);
    fs::resize_file(path, 5000);
    EXPECT_EQ(D4OPEN(c4, path), nullptr);
    EXPECT_LT(E4SET(c4, 0), 0);
}

// The checks need a file system that tells case apart, since UP.DBT and up.dbt have to exist side
// by side for the later steps.
TEST(Table, CompanionFilesAreFoundInAnyCaseAndCreatedInTheTablesCase) {
    Code4 c4;
    Data4* upper = D4CREATE(c4, tempPath("UP.DBF").string(), standardFields(), nullptr);
    Data4* lower = D4CREATE(c4, tempPath("low.dbf").string(), standardFields(), nullptr);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_TRUE(fs::exists(tempPath("UP.DBT")));
    EXPECT_TRUE(fs::exists(tempPath("low.dbt")));
    D4APPEND_START(upper, 0);
    F4MEMO_ASSIGN(D4FIELD(upper, "NOTE"), "found me");
    ASSERT_EQ(D4APPEND(upper), 0);
    D4CLOSE_ALL(c4);
    fs::rename(tempPath("UP.DBT"), tempPath("up.dbt"));
    Data4* d = D4OPEN(c4, tempPath("UP.DBF").string());
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    D4TOP(d);
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "found me");
    D4CLOSE(d);
    // Two spellings beside the table: the one a create names is the table's.
    Data4* other = D4CREATE(c4, tempPath("OTHER.DBF").string(), standardFields(), nullptr);
    ASSERT_NE(other, nullptr);
    D4APPEND_START(other, 0);
    F4MEMO_ASSIGN(D4FIELD(other, "NOTE"), "not this one");
    ASSERT_EQ(D4APPEND(other), 0);
    D4CLOSE(other);
    fs::copy_file(tempPath("up.dbt"), tempPath("UP.DBT"));
    // The rename replaces up.dbt, so the two spellings now hold different texts: UP.DBT has "found
    // me" and up.dbt has "not this one". Both tables wrote a single first memo, so the block
    // number in UP.DBF's record is valid in either file and the text tells which one was opened.
    fs::rename(tempPath("OTHER.DBT"), tempPath("up.dbt"));
    d = D4OPEN(c4, tempPath("UP.DBF").string());
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    D4TOP(d);
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "found me");
    D4CLOSE(d);
    // Without the exact spelling the open falls back to the other one, and the changed text proves
    // it. Once that is gone too, the open fails with e4memo instead of giving a table whose memos
    // read as empty.
    fs::remove(tempPath("UP.DBT"));
    d = D4OPEN(c4, tempPath("UP.DBF").string());
    ASSERT_NE(d, nullptr) << E4TEXT(c4);
    D4TOP(d);
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(d, "NOTE")), "not this one");
    D4CLOSE(d);
    fs::remove(tempPath("up.dbt"));
    EXPECT_EQ(D4OPEN(c4, tempPath("UP.DBF").string()), nullptr);
    EXPECT_EQ(E4SET(c4, 0), e4memo);
}

// The conflict must show in both directions: an exclusive open fails while a shared handle exists,
// and a shared or read-only open fails while an exclusive one does. POSIX record locks alone do
// not conflict between two opens of one process, so replacing the locking with plain ones would
// break this.
TEST(Table, ExclusiveAndSharedHandlesConflictWithinOneProcess) {
    auto path = makeStandardTable("excl.dbf", 1);
    Code4 a, b;
    Data4* shared = D4OPEN(a, path.string());
    ASSERT_NE(shared, nullptr);
    b.exclusive = 1;
    EXPECT_EQ(D4OPEN(b, path.string()), nullptr);
    EXPECT_EQ(E4SET(b, 0), r4locked);
    D4CLOSE(shared);
    Data4* excl = D4OPEN(b, path.string());
    ASSERT_NE(excl, nullptr);
    EXPECT_EQ(D4OPEN(a, path.string()), nullptr);
    EXPECT_EQ(E4SET(a, 0), r4locked);
    a.readOnly = 1;
    EXPECT_EQ(D4OPEN(a, path.string()), nullptr);
    EXPECT_EQ(E4SET(a, 0), r4locked);
}

TEST(Table, RecordLocksOfTwoHandlesConflictAndUnlockReleases) {
    auto path = makeStandardTable("locks.dbf", 3);
    Code4 a, b;
    // A single attempt makes a held lock answer r4locked at once; the holder is on this same
    // thread and could not release it during a wait.
    a.lockAttempts = b.lockAttempts = 1;
    Data4* da = D4OPEN(a, path.string());
    Data4* db_ = D4OPEN(b, path.string());
    ASSERT_EQ(D4LOCK(da, 2), 0);
    EXPECT_EQ(D4LOCK(db_, 2), r4locked);
    EXPECT_EQ(D4LOCK(db_, 3), 0);
    EXPECT_EQ(D4LOCK(da, 3), r4locked);
    EXPECT_EQ(D4LOCK_ALL(db_), r4locked) << "record 2 is held by the other handle";
    // A change to a record another handle holds is refused, and stays in the buffer.
    ASSERT_EQ(D4GO(db_, 2), 0);
    F4ASSIGN(D4FIELD(db_, "NAME"), "blocked");
    EXPECT_EQ(D4FLUSH(db_), r4locked);
    ASSERT_EQ(D4UNLOCK(da), 0);
    // The flush succeeds without assigning again, which shows that the refused change was kept and
    // that a flush obtains the record lock it needs by itself.
    EXPECT_EQ(D4FLUSH(db_), 0);
    ASSERT_EQ(D4GO(da, 2), 0);
    EXPECT_EQ(fieldText(da, "NAME"), "blocked");
    EXPECT_EQ(D4LOCK_ALL(db_), 0) << "its own record lock does not stand in the way";
    EXPECT_EQ(D4LOCK(da, 1), r4locked);
    D4APPEND_START(da, 0);
    EXPECT_EQ(D4APPEND(da), r4locked) << "the file lock holds appends too";
    D4UNLOCK(db_);
    // No second D4APPEND_START is needed: the refused append leaves the prepared record in the
    // buffer, ready for another try.
    EXPECT_EQ(D4APPEND(da), 0);
}

// The reader has buffering on and has already read record 1 and the count, so stale copies could
// exist. Without a lock it must still see the new count, the changed record and the new memo on
// its next access.
TEST(Table, AnotherHandlesAppendsAndChangesAreSeenEvenWithBuffering) {
    auto path = makeStandardTable("coherent.dbf", 2);
    Code4 a, b;
    Data4* writer = D4OPEN(a, path.string());
    Data4* reader = D4OPEN(b, path.string());
    D4OPT_START(b);
    D4OPTIMIZE(reader, 1);
    ASSERT_EQ(D4TOP(reader), 0);
    EXPECT_EQ(D4RECCOUNT(reader), 2);
    D4APPEND_START(writer, 0);
    F4ASSIGN(D4FIELD(writer, "NAME"), "third");
    ASSERT_EQ(D4APPEND(writer), 0);
    EXPECT_EQ(D4RECCOUNT(reader), 3);
    ASSERT_EQ(D4GO(writer, 1), 0);
    F4ASSIGN(D4FIELD(writer, "NAME"), "changed");
    F4MEMO_ASSIGN(D4FIELD(writer, "NOTE"), "new note");
    ASSERT_EQ(D4FLUSH(writer), 0);
    ASSERT_EQ(D4GO(reader, 1), 0);
    EXPECT_EQ(fieldText(reader, "NAME"), "changed");
    EXPECT_STREQ(F4MEMO_STR(D4FIELD(reader, "NOTE")), "new note");
    ASSERT_EQ(D4SKIP(reader, 2), 0);
    EXPECT_EQ(fieldText(reader, "NAME"), "third");
}

TEST(Table, BufferedReadsUnderTheFileLockEndWithIt) {
    auto path = makeStandardTable("buffered.dbf", 50);
    Code4 a, b;
    Data4* reader = D4OPEN(a, path.string());
    Data4* writer = D4OPEN(b, path.string());
    D4OPT_START(a);
    D4OPTIMIZE(reader, 1);
    ASSERT_EQ(D4LOCK_ALL(reader), 0);
    // The empty loop walks the whole table only to get records buffered while the lock guarantees
    // that they cannot change. Releasing the lock ends that guarantee, so record 11 must come from
    // the file afterwards.
    for (int rc = D4TOP(reader); rc == 0; rc = D4SKIP(reader, 1)) {
    }
    ASSERT_EQ(D4GO(reader, 10), 0);  // read ahead from the buffer
    EXPECT_EQ(fieldText(reader, "NAME"), "name10");
    ASSERT_EQ(D4UNLOCK(reader), 0);
    ASSERT_EQ(D4GO(writer, 11), 0);
    F4ASSIGN(D4FIELD(writer, "NAME"), "after unlock");
    ASSERT_EQ(D4FLUSH(writer), 0);
    ASSERT_EQ(D4GO(reader, 11), 0);
    EXPECT_EQ(fieldText(reader, "NAME"), "after unlock");
}

TEST(Table, BulkWriterRecordsAppearWhenTheCallerRaisesTheCount) {
    auto path = makeStandardTable("bulk.dbf", 2);
    Code4 c4;
    Data4* d = D4OPEN(c4, path.string());
    ASSERT_EQ(D4BOTTOM(d), 0);
    D4RECCOUNT_SET(d, D4RECCOUNT(d));
    File4SeqWrite w;
    // Writing starts where record 3 would begin, just past the last counted record. From here the
    // loop hands over raw record bytes without D4APPEND, so the caller has to raise the count
    // itself, once per record.
    ASSERT_EQ(FILE4SEQ_WRITE_INIT(w, d, D4RECORD_POSITION(d, D4RECCOUNT(d) + 1), 32768), 0);
    ASSERT_EQ(D4APPEND_START(d, 0), 0);
    for (int i = 0; i < 500; ++i) {
        D4BLANK(d);
        F4ASSIGN(D4FIELD(d, "NAME"), ("bulk" + std::to_string(i)).c_str());
        ASSERT_EQ(FILE4SEQ_WRITE(w, D4RECORD(d), D4RECORD_WIDTH(d)), 0);
        D4RECCOUNT_SET(d, D4RECCOUNT(d) + 1);
    }
    // The buffered bytes go out before the header is updated. In the opposite order another reader
    // could find a count of 502 with records that are not in the file yet.
    ASSERT_EQ(FILE4SEQ_WRITE_FLUSH(w), 0);
    {
        Code4 other;
        Data4* o = D4OPEN(other, path.string());
        EXPECT_EQ(D4RECCOUNT(o), 2) << "not visible before the header is written";
        other.lockAttempts = 1;
        D4APPEND_START(o, 0);
        EXPECT_EQ(D4APPEND(o), r4locked) << "no one appends over the raw records";
    }
    ASSERT_EQ(D4UPDATE_HEADER(d, 1, 1), 0);
    D4CLOSE(d);
    d = D4OPEN(c4, path.string());
    ASSERT_EQ(D4RECCOUNT(d), 502);
    ASSERT_EQ(D4GO(d, 502), 0);
    EXPECT_EQ(fieldText(d, "NAME"), "bulk499");
    EXPECT_EQ(readFile(path).back(), '\x1A');
    // The position of record 503 is the first byte after record 502, so the file may hold just one
    // more byte, the end marker.
    EXPECT_EQ(fs::file_size(path), size_t(D4RECORD_POSITION(d, 503)) + 1);
}

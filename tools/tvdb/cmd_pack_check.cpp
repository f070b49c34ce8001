// tvdb pack / tvdb check
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>

#include "engine/byte_order.h"
#include "engine/companion.h"
#include "engine/dbf_header.h"
#include "engine/file_io.h"
#include "engine/lock_set.h"
#include "engine/memo_file.h"
#include "engine/table.h"
#include "tools/tvdb/tvdb.h"

namespace tvdb {

int cmdPack(const Args& a) {
    if (a.size() != 1) {
        throw Failure("usage: tvdb pack FILE", 2);
    }
    db::Code4 c4;
    // Packing needs the table exclusively and its index open: one whose index does not open is
    // refused rather than packed without it.
    db::Data4* d = openTable(c4, a[0], false, true, false);
    // The order matters: records are packed first, so the memo step works on those that remain.
    // The first failure skips the steps after it.
    if (db::D4PACK(d) != 0 || db::D4MEMO_COMPRESS(d) != 0 || db::D4CLOSE(d) != 0) {
        throw Failure(db::E4TEXT(c4));
    }
    return 0;
}

namespace {

// Gathers findings instead of throwing, so that one run can report several.
struct Checker {
    std::vector<std::string> problems;
    void problem(const std::string& s) { problems.push_back(s); }
};

// The blocks one memo takes, as a half-open range: a memo of three blocks starting at 5 has first
// 5 and end 8.
struct MemoUse {
    uint32_t first, end;
    long recno;
    std::string field;
};

// Follows each memo pointer in the table, then compares the block ranges found with each other and
// with the memo file's header. A memo file that is missing or does not open is one finding and
// ends this part.
void checkMemos(Checker& c, int fd, const db::DbfHeader& h, const std::string& path) {
    std::string dbt = db::findCompanion(path, "DBT");
    if (dbt.empty()) {
        c.problem("memo file is missing");
        return;
    }
    int code = 0;
    std::string err;
    auto memo = db::MemoFile::open(dbt, true, h.memoKind(), code, err);
    if (!memo) {
        c.problem(err);
        return;
    }
    std::vector<char> rec(h.recordLength);
    std::vector<MemoUse> uses;
    std::string text;
    // Records are numbered from 1 and follow the header without gaps: with a header of 97 bytes
    // and records of 21, record 3 starts at 97 + 2 * 21 = 139. The product is computed in 64 bits,
    // so large tables do not overflow it.
    for (long r = 1; r <= long(h.recordCount); ++r) {
        if (!db::preadAll(fd, rec.data(), rec.size(),
                          off_t(h.headerLength + int64_t(r - 1) * h.recordLength))) {
            c.problem("record " + std::to_string(r) + " cannot be read");
            // Ends the whole memo check, since ranges from only part of the records would not show
            // which blocks are in use.
            return;
        }
        for (const auto& f : h.fields) {
            if (f.type != 'M') {
                continue;
            }
            long block = db::parseMemoPointer(rec.data() + f.offset, f.length);
            std::string where = "record " + std::to_string(r) + " field " + f.name + ": ";
            // Negative means the pointer text is not a number, 0 means the field has no memo, and
            // a positive value is the memo's first block.
            if (block < 0) {
                c.problem(where + "memo pointer is not a number");
            } else if (block > 0) {
                if (memo->read(uint32_t(block), text, err) != 0) {
                    c.problem(where + err);
                } else {
                    // Only memos that could be read are entered, as the number of blocks follows
                    // from the length of the text.
                    uses.push_back({uint32_t(block), uint32_t(block) + memo->blocksFor(text.size()),
                                    r, f.name});
                }
            }
        }
    }
    // Sorting by first block puts the ranges in file order, so each can be compared with the one
    // before it. After 5 to 8, a memo starting at 7 is reported and one starting at 8 is not.
    std::sort(uses.begin(), uses.end(),
              [](const MemoUse& x, const MemoUse& y) { return x.first < y.first; });
    uint32_t end = 0;
    for (size_t i = 0; i < uses.size(); ++i) {
        if (i > 0 && uses[i].first < uses[i - 1].end) {
            c.problem("record " + std::to_string(uses[i].recno) + " field " + uses[i].field +
                      ": memo blocks overlap those of record " + std::to_string(uses[i - 1].recno));
        }
        end = std::max(end, uses[i].end);
    }
    uint8_t head[4] = {};
    // Rounds up, so a last block that is only partly filled counts: 1300 bytes in blocks of 512
    // make 3.
    const uint64_t blocks =
        (db::fileSizeOf(memo->fd()) + memo->blockSize() - 1) / memo->blockSize();
    // The first four bytes hold the next free block, low byte first. It may equal `end`, the first
    // block after the used ones, and may equal the block count, where the file would grow. With
    // used blocks up to 9, a value of 8 is reported.
    if (db::preadAll(memo->fd(), head, 4, 0) && db::getLe32(head) < end) {
        c.problem("memo header's next free block " + std::to_string(db::getLe32(head)) +
                  " lies inside used blocks (up to " + std::to_string(end) + ")");
    } else if (db::getLe32(head) > blocks) {
        c.problem("memo header's next free block " + std::to_string(db::getLe32(head)) +
                  " lies past the end of the memo file (" + std::to_string(blocks) + " blocks)");
    }
}

}  // namespace

// Reads the header and records through its own descriptor, so a damaged table can be described
// where the engine might refuse it. The engine comes in only for the index, in checkTags().
int cmdCheck(const Args& a) {
    if (a.size() != 1) {
        throw Failure("usage: tvdb check FILE", 2);
    }
    const std::string& path = a[0];
    std::string why;
    int fd = db::openRegular(path, O_RDONLY, why);
    if (fd < 0) {
        throw Failure("cannot open " + path + ": " + why);
    }
    // Closes the descriptor on every way out, the throws below included.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    // A consistent view: the file open shared (an exclusive holder, a pack, leaves it alone)
    // and every record and the appends read-locked (a writer at work, a pack under the file
    // lock, is waited for a few seconds). Closing the descriptor releases both.
    if (db::lockRange(fd, db::kOpenByte, 1, false, 1) == db::LockResult::busy) {
        throw Failure(path + " is in use: another user holds it exclusively");
    }
    // Only a busy result ends the check; with any other it goes on.
    if (db::lockRange(fd, db::kAppendByte, db::kFileEnd - db::kAppendByte, false, 10) ==
        db::LockResult::busy) {
        throw Failure(path + " is in use: another user is changing it");
    }
    uint64_t size = db::fileSizeOf(fd);
    // Reads no more than a header can take, however large the file. An empty file skips the read
    // and leaves the verdict to parseHeader().
    std::vector<uint8_t> head(size_t(std::min<uint64_t>(size, db::kMaxHeaderBytes)));
    if (!head.empty() && !db::preadAll(fd, head.data(), head.size(), 0)) {
        throw Failure("cannot read " + path);
    }
    Checker c;
    db::DbfHeader h;
    std::string err;
    // Field, record and memo checks all rely on offsets and lengths from the header, so they are
    // left out when it does not parse. The index is still checked.
    if (db::parseHeader(head.data(), head.size(), size, h, err) != 0) {
        c.problem(err);
    } else {
        for (size_t i = 0; i < h.fields.size(); ++i) {
            const auto& f = h.fields[i];
            // Each field is compared with those before it, so every pair is seen once; a name used
            // three times gives three lines.
            for (size_t j = 0; j < i; ++j) {
                if (h.fields[j].name == f.name) {
                    c.problem("field name " + f.name + " appears twice");
                }
            }
            // Decimals need room for the point and at least one digit before it: length 5 can hold
            // 3 decimals (9.999) but not 4.
            if ((f.type == 'N' || f.type == 'F') && f.decimals > 0 && f.decimals + 1 >= f.length) {
                c.problem("field " + f.name + " has more decimals than its length allows");
            }
            if ((f.type == 'D' && f.length != 8) || (f.type == 'L' && f.length != 1) ||
                (f.type == 'M' && f.length != 10)) {
                c.problem("field " + f.name + " has the wrong length for type " + f.type);
            }
        }
        std::vector<char> rec(h.recordLength);
        for (long r = 1; r <= long(h.recordCount); ++r) {
            // Only the first byte of each record is read, its deleted flag: a blank for a live
            // record, '*' for a deleted one. The first unreadable record ends this loop but not
            // the checks after it.
            if (!db::preadAll(fd, rec.data(), 1,
                              off_t(h.headerLength + int64_t(r - 1) * h.recordLength))) {
                c.problem("record " + std::to_string(r) + " cannot be read");
                break;
            }
            if (rec[0] != ' ' && rec[0] != '*') {
                c.problem("record " + std::to_string(r) + " has a bad deleted flag");
            }
        }
        if (h.hasMemoField() && h.version != 0xF5) {
            checkMemos(c, fd, h, path);
        }
    }
    checkTags(path, c.problems);
    // Findings go to stdout, one per line, and the count to stderr through Failure with exit code
    // 1. Without findings nothing is printed.
    for (const auto& p : c.problems) {
        std::cout << p << "\n";
    }
    if (!c.problems.empty()) {
        throw Failure(std::to_string(c.problems.size()) + " problem(s) found in " + path);
    }
    return 0;
}

}  // namespace tvdb

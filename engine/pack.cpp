// Upkeep: removing deleted records (D4PACK) and compressing the memo file.
//
// Both work in place, under an exclusive open or the whole-file lock, so other handles that
// keep the file open (they can read, not write) go on seeing the same file.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/byte_order.h"
#include "engine/code4_impl.h"
#include "engine/dbengine.h"
#include "engine/file_io.h"
#include "engine/memo_file.h"
#include "engine/pack_journal.h"
#include "engine/table.h"

namespace db {

namespace {

int needSoleWriter(Data4* d, const char* what) {
    if (d->readOnly()) {
        return setError(d->code(), e4write, "table " + d->path() + " is open read-only");
    }
    if (!d->exclusive() && !d->locks().file) {
        return setError(d->code(), r4locked,
                        std::string(what) + " needs the table open exclusively or locked whole");
    }
    return 0;
}

int writeFailed(Data4* d) {
    return setError(d->code(), e4write, "cannot write " + d->path() + ": " + std::strerror(errno));
}

}  // namespace

// Writes the `n` records of `buf` (`width` bytes each) to the slots from file offset `pos`
// so that a kill never leaves a live slot holding parts of two records. A killed process's
// write can stop short only where it crosses a page boundary (the kernel copies page by page
// and checks for a fatal signal before each), so a piece inside one page lands whole. A
// record that crosses a boundary is written with its deleted flag set and made live by a
// last one-byte write of its flag: cut anywhere, it reads as deleted, never as a mix. Every
// record written must be a copy whose own slot lies further on (it stays live there while
// its new slot is hidden).
bool writeRecordsWhole(int fd, char* buf, size_t n, unsigned width, off_t pos) {
    static const size_t page = size_t(std::max(512L, sysconf(_SC_PAGESIZE)));
    const size_t total = n * width;
    size_t done = 0;  // always the start of a record
    while (done < total) {
        const size_t boundary = done + (page - size_t(pos + off_t(done)) % page);
        if (boundary >= total) {
            return pwriteAll(fd, buf + done, total - done, pos + off_t(done));
        }
        const size_t start = boundary / width * width;  // the record holding the boundary
        if (start == boundary) {                        // the boundary falls between two records
            if (!pwriteAll(fd, buf + done, start - done, pos + off_t(done))) {
                return false;
            }
            done = start;
            continue;
        }
        const char flag = buf[start];
        buf[start] = '*';
        bool ok = pwriteAll(fd, buf + done, start + width - done, pos + off_t(done));
        buf[start] = flag;
        if (!ok || !pwriteAll(fd, &flag, 1, pos + off_t(start))) {
            return false;
        }
        done = start + width;
    }
    return true;
}

int D4PACK(Data4* d) {
    int rc = needSoleWriter(d, "packing");
    if (rc == 0) {
        rc = d->flush();
    }
    if (rc != 0) {
        return rc;
    }
    d->countRaised_ = false;
    if (d->index && (rc = d->index->beginRebuild()) != 0) {
        return rc;
    }
    const long n = d->exclusive() ? d->heldCount() : d->recordCount();
    const unsigned width = d->recordWidth();
    const size_t perChunk = std::max<size_t>(1, 65536 / width);
    std::vector<char> in(perChunk * width), out(perChunk * width);
    std::vector<long> sources;  // file slot each record in `out` came from
    long kept = 0;              // records written to slots 1..kept
    // Live records move down in batches. After a batch is written, the source slots that lie
    // past every slot written so far are marked deleted (the others were just overwritten).
    // Each batch is journalled past the end marker first (see pack_journal.h), so a pack
    // killed at any moment leaves each live record live exactly once once the next open has
    // completed the batch; never one lost, never one made of two (the batch is written
    // record-whole, see writeRecordsWhole). The count stays the old one until the end.
    const off_t journalAt = off_t(d->recordPosition(n + 1)) + 1;
    const char endMark = kEndOfFile;
    if (!pwriteAll(d->fd(), &endMark, 1, d->recordPosition(n + 1))) {
        return writeFailed(d);
    }
    auto writeBatch = [&]() -> bool {
        const long first = kept + 1;
        if (sources.empty()) {
            return true;
        }
        if (!writePackJournal(d->fd(), journalAt, first, sources, out.data(), width)) {
            return false;
        }
        // Records that stay in their own slot (all before the first deleted one) are there
        // already; the rest move down.
        size_t same = 0;
        while (same < sources.size() && sources[same] == first + long(same)) {
            ++same;
        }
        if (!writeRecordsWhole(d->fd(), out.data() + same * width, sources.size() - same, width,
                               off_t(d->recordPosition(first + long(same))))) {
            return false;
        }
        kept += long(sources.size());
        for (size_t k = 0; k < sources.size();) {
            if (sources[k] <= kept) {
                ++k;
                continue;
            }
            size_t run = 1;  // consecutive sources are consecutive in `out` too
            while (k + run < sources.size() && sources[k + run] == sources[k] + long(run)) {
                ++run;
            }
            for (size_t m = 0; m < run; ++m) {
                out[(k + m) * width] = '*';
            }
            if (!pwriteAll(d->fd(), out.data() + k * width, run * width,
                           d->recordPosition(sources[k]))) {
                return false;
            }
            k += run;
        }
        sources.clear();
        return clearPackJournal(d->fd(), journalAt);
    };
    for (long r = 1; r <= n; r += long(perChunk)) {
        size_t cnt = size_t(std::min<long>(long(perChunk), n - r + 1));
        if (!preadAll(d->fd(), in.data(), cnt * width, d->recordPosition(r))) {
            return setError(d->code(), e4read, "cannot read " + d->path());
        }
        for (size_t i = 0; i < cnt; ++i) {
            const char* rec = in.data() + i * width;
            if (rec[0] == '*') {
                continue;
            }
            std::memcpy(out.data() + sources.size() * width, rec, width);
            sources.push_back(r + long(i));
            if (sources.size() == perChunk && !writeBatch()) {
                return writeFailed(d);
            }
        }
    }
    if (!writeBatch()) {
        return writeFailed(d);
    }
    // The count first, the end marker after it: a kill in between must not leave the marker
    // on a slot the old count still covers.
    stampToday(d->hdr_);
    d->hdr_.recordCount = uint32_t(kept);
    uint8_t h[7] = {d->hdr_.year, d->hdr_.month, d->hdr_.day};
    putLe32(h + 3, uint32_t(kept));
    char eofMark = kEndOfFile;
    if (!pwriteAll(d->fd(), h, sizeof h, dbfpos::kDate) ||
        !pwriteAll(d->fd(), &eofMark, 1, d->recordPosition(kept + 1)) ||
        ftruncate(d->fd(), off_t(d->recordPosition(kept + 1) + 1)) != 0) {
        return writeFailed(d);
    }
    d->count_ = kept;
    d->readAheadCount_ = 0;
    if (d->index) {
        rc = d->index->rebuild();
        if (rc != 0) {
            return rc;
        }
    }
    if (kept > 0) {
        return d->go(1);
    }
    d->goEof();
    return 0;
}

int D4MEMO_COMPRESS(Data4* d) {
    int rc = needSoleWriter(d, "compressing the memo file");
    if (rc == 0) {
        rc = d->flush();
    }
    if (rc != 0 || !d->memo()) {
        return rc;
    }
    MemoFile& memo = *d->memo();
    Code4& c4 = d->code();
    std::vector<unsigned> memoFields;
    for (unsigned i = 0; i < d->fields().size(); ++i) {
        if (d->fields()[i].type == 'M') {
            memoFields.push_back(i);
        }
    }
    const long n = d->exclusive() ? d->heldCount() : d->recordCount();
    const unsigned width = d->recordWidth();
    std::vector<char> rec(width);
    std::string text, err;

    // Pass 0: how many blocks the live memos need when packed together, and which blocks
    // they use (the file may go on far past the last one, or a memo may lie terabytes out
    // after a sparse hole: a damaged header once had one written there).
    uint64_t needed = 0;
    std::vector<std::pair<uint64_t, uint64_t>> used;  // [first, end) of each memo
    for (long r = 1; r <= n; ++r) {
        if (!preadAll(d->fd(), rec.data(), width, d->recordPosition(r))) {
            return setError(c4, e4read, "cannot read " + d->path());
        }
        for (unsigned fi : memoFields) {
            const FieldDesc& f = d->fields()[fi];
            long block = parseMemoPointer(rec.data() + f.offset, f.length);
            if (block <= 0) {
                continue;
            }
            if (memo.read(uint32_t(block), text, err) != 0) {
                return setError(c4, e4memo, "record " + std::to_string(r) + ": " + err);
            }
            needed += memo.blocksFor(text.size());
            used.emplace_back(uint64_t(block), uint64_t(block) + memo.blocksFor(text.size()));
        }
    }
    uint32_t headerBlocks = (512 + memo.blockSize() - 1) / memo.blockSize();
    uint64_t packedEnd = headerBlocks + needed;
    // The copies go to the first run of `needed` blocks past the packed end that no record
    // points into (past every used block, or a gap between them).
    std::sort(used.begin(), used.end());
    uint64_t copyStart = packedEnd;
    uint64_t usedEnd = 0;
    for (const auto& [first, end] : used) {
        usedEnd = std::max(usedEnd, end);
        if (first >= copyStart + needed) {
            break;
        }
        copyStart = std::max(copyStart, end);
    }
    if (copyStart + needed > 0xFFFFFFFFull) {
        return setError(c4, e4memo, "memo file too large to compress");
    }
    LockResult lr = d->locks().lockMemo(d->exclusive() ? 1 : c4.lockAttempts);
    if (lr != LockResult::granted) {
        return setError(c4, r4locked, "memo file of " + d->path() + " is in use");
    }
    // The blocks of the copies are taken first, in the file's length and in the header, so
    // no writer (ours or another tool's) hands them out while records point at them; a kill
    // leaves a header that matches the file.
    const uint64_t taken =
        std::min<uint64_t>(std::max<uint64_t>(copyStart + needed, usedEnd), 0xFFFFFFFFull);
    if (taken * memo.blockSize() > fileSizeOf(memo.fd()) &&
        ftruncate(memo.fd(), off_t(taken * memo.blockSize())) != 0) {
        d->locks().unlockMemo();
        return writeFailed(d);
    }
    if (memo.setNextFree(uint32_t(taken), err) != 0) {
        d->locks().unlockMemo();
        return setError(c4, e4write, err);
    }
    // Two passes keep every record pointing at a complete copy of its memo at every moment:
    // first every live memo is copied past the end of all used blocks, then from there down
    // to the front of the file, which by then nobody points into.
    for (int pass = 0; pass < 2 && rc == 0; ++pass) {
        uint64_t next = pass == 0 ? copyStart : headerBlocks;
        for (long r = 1; r <= n && rc == 0; ++r) {
            if (!preadAll(d->fd(), rec.data(), width, d->recordPosition(r))) {
                rc = setError(c4, e4read, "cannot read " + d->path());
                break;
            }
            bool touched = false;
            for (unsigned fi : memoFields) {
                const FieldDesc& f = d->fields()[fi];
                long block = parseMemoPointer(rec.data() + f.offset, f.length);
                if (block <= 0) {
                    continue;
                }
                uint32_t placed = 0;
                if (memo.read(uint32_t(block), text, err) != 0 ||
                    memo.write(text.data(), text.size(), placed, err, uint32_t(next)) != 0) {
                    rc = setError(c4, e4memo, "record " + std::to_string(r) + ": " + err);
                    break;
                }
                next += memo.blocksFor(text.size());
                formatMemoPointer(rec.data() + f.offset, f.length, placed);
                touched = true;
            }
            if (rc == 0 && touched &&
                !pwriteAll(d->fd(), rec.data(), width, d->recordPosition(r))) {
                rc = writeFailed(d);
            }
        }
        if (rc == 0) {
            memo.sync();
            fdatasync(d->fd());
        }
    }
    if (rc == 0 && memo.truncateAt(uint32_t(packedEnd), err) != 0) {
        rc = setError(c4, e4write, err);
    }
    d->locks().unlockMemo();
    d->readAheadCount_ = 0;
    if (rc == 0 && d->recno() >= 1 && !d->eof()) {
        // The current record's memo pointers moved.
        rc = d->readRecord(d->recno(), d->record());
    }
    return rc;
}

}  // namespace db

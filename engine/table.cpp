// The open table: record count, record reads and writes, positioning.
#include "engine/table.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/append_window.h"
#include "engine/block_prefetch.h"
#include "engine/byte_order.h"
#include "engine/code4_impl.h"
#include "engine/cut_guard.h"
#include "engine/file_io.h"
#include "engine/memo_file.h"

namespace db {

Data4::Data4(Code4& c4) : c4_(&c4) {}

Data4::~Data4() {
    prefetch_.reset();  // its thread reads through fd_
    appendWindow_.reset();
    index.reset();
    memo_.reset();
    if (headMap_) {
        ::munmap(headMap_, kHeadMapLen);
    }
    if (fd_ >= 0) {
        ::close(fd_);  // releases every OFD lock of this handle
    }
}

void Data4::setHeldCount(long n) {
    count_ = n < 0 ? 0 : n;
    countRaised_ = true;
}

long Data4::recordCount() {
    if (exclusive_ || countRaised_) {
        return count_;
    }
    mapHead();
    uint8_t b[4];
    uint32_t w = 0;
    // The page cache's own bytes: as fresh as a read, without a system call. Another process
    // writes the count with one write. Guarded: a foreign program may cut the file to nothing.
    if (headMap_ && guardedLoad32(w, headMap_ + dbfpos::kCount, headMap_, headMap_ + kHeadMapLen)) {
        std::memcpy(b, &w, 4);
    } else {
        if (headMap_) {
            unmapHead();  // it holds a zero page now
        }
        if (!preadAll(fd_, b, 4, dbfpos::kCount)) {
            setError(*c4_, e4read, "cannot read the record count of " + path_);
            return count_;
        }
    }
    long n = long(getLe32(b));
    if (n != count_) {
        readAheadCount_ = 0;
    }
    count_ = n;
    return count_;
}

void Data4::mapHead() {
    if (headMapTried_) {
        return;
    }
    headMapTried_ = true;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size < off_t(kHeadMapLen)) {
        return;
    }
    const StartMapping m = mapFileStart(fd_, kHeadMapLen, !readOnly_);
    headMap_ = m.bytes;
    headMapWritable_ = m.writable;
}

void Data4::unmapHead() {
    ::munmap(headMap_, kHeadMapLen);
    headMap_ = nullptr;
    headMapWritable_ = false;
}

bool Data4::writeDateAndCount(uint32_t count) {
    stampToday(hdr_);
    mapHead();
    if (!headMapWritable_) {
        uint8_t h[7] = {hdr_.year, hdr_.month, hdr_.day};
        putLe32(h + 3, count);
        return pwriteAll(fd_, h, sizeof h, dbfpos::kDate);
    }
    // Two aligned words: version and date (bytes 0-3), then the count (4-7). Guarded: a
    // foreign program may cut the file under the mapping; the bytes are then written.
    const unsigned char* end = headMap_ + kHeadMapLen;
    uint32_t first = 0;
    bool mapped = guardedLoad32(first, headMap_, headMap_, end);
    uint8_t word[4];
    std::memcpy(word, &first, 4);
    const uint8_t date[3] = {hdr_.year, hdr_.month, hdr_.day};
    if (mapped && std::memcmp(word + dbfpos::kDate, date, 3) != 0) {
        std::memcpy(word + dbfpos::kDate, date, 3);
        std::memcpy(&first, word, 4);
        mapped = guardedStore32(headMap_, first, headMap_, end);
    }
    uint8_t le[4];
    putLe32(le, count);
    uint32_t w;
    std::memcpy(&w, le, 4);
    // Release: the record bytes (written before this call) and the date are in the page
    // cache before anyone can read the new count.
    if (mapped && guardedStore32(headMap_ + dbfpos::kCount, w, headMap_, end)) {
        return true;
    }
    unmapHead();
    uint8_t h[7] = {date[0], date[1], date[2]};
    putLe32(h + 3, count);
    return pwriteAll(fd_, h, sizeof h, dbfpos::kDate);
}

bool Data4::writeAppended(const char* bytes, size_t n, int64_t pos) {
    mapHead();
    if (headMapWritable_) {
        if (!appendWindow_) {
            appendWindow_ = std::make_unique<AppendWindow>(fd_);
        }
        if (appendWindow_->store(bytes, n, uint64_t(pos))) {
            return true;
        }
    }
    return pwriteAll(fd_, bytes, n, off_t(pos));
}

void Data4::trimAppendWindow() {
    if (!appendWindow_ || readOnly_ || countRaised_) {
        return;  // (a raised count: a bulk write whose records the header does not cover yet)
    }
    const bool held = exclusive_ || locks_.file || locks_.append;
    if (!held && locks_.lockAppend(1) != LockResult::granted) {
        return;  // another user is appending: the zeros are theirs to use
    }
    // Under the append lock the header's count is the truth; the end marker follows it.
    const long n = exclusive_ ? heldCount() : recordCount();
    appendWindow_->trim(uint64_t(recordPosition(n + 1)) + 1);
    if (!held) {
        locks_.unlockAppend();
    }
}

MappedFile& Data4::view() {
    if (!view_) {
        view_ = std::make_unique<MappedFile>(fd_);
    }
    return *view_;
}

bool Data4::readAt(void* buf, size_t n, int64_t pos) {
    return view().read(buf, n, uint64_t(pos)) || preadAll(fd_, buf, n, off_t(pos));
}

int Data4::readAhead(long recno, const char*& at) {
    // Blocks read ahead while nobody else can write: cheaper than the view for a walk over a
    // large file (one copy out of the page cache per block, none per page).
    const unsigned width = hdr_.recordLength;
    if (!inReadAhead(recno)) {
        ownBeforeBlockChange();
        // A walk that runs on from the block's end reads the next block twice as large, up to
        // kReadAheadMost (fewer reads for a long walk), and a walk backwards from its start
        // reads the block that ends at the record; any other read starts again at
        // memSizeBuffer (a jump reads no more than before).
        const bool onward = readAheadCount_ > 0 && recno == readAheadFirst_ + readAheadCount_;
        const bool backward = readAheadCount_ > 0 && recno + 1 == readAheadFirst_;
        if (onward && prefetch_) {
            if (const long n = prefetch_->take(recno, readAhead_); n > 0) {
                readAheadFirst_ = recno;
                readAheadCount_ = n;
                at = readAhead_.data();
                return 0;
            }
        } else if (!onward) {
            prefetch_.reset();  // a jump, a step back, or the first read after a write
        }
        const size_t most = std::max<size_t>(kReadAheadMost, c4_->memSizeBuffer);
        readAheadSize_ =
            onward || backward ? std::min(2 * readAheadSize_, most) : size_t(c4_->memSizeBuffer);
        const long perBuffer = long(std::max<size_t>(1, readAheadSize_ / width));
        const long first = backward ? std::max(1L, recno - perBuffer + 1) : recno;
        const long n = std::min(perBuffer, count_ - first + 1);
        const size_t bytes = size_t(n) * width;
        readAhead_.resize(bytes + kFieldCopyPad);
        if (!preadAll(fd_, readAhead_.data(), bytes, recordPosition(first))) {
            readAheadCount_ = 0;
            return setError(*c4_, e4read,
                            "cannot read record " + std::to_string(recno) + " of " + path_);
        }
        readAheadFirst_ = first;
        readAheadCount_ = n;
        // A walk that has run on to blocks of the most size goes on reading: the blocks after
        // this one are read on a thread while the walk works through it.
        if (onward && readAheadSize_ == most && !prefetch_ && first + n <= count_) {
            try {
                prefetch_ = std::make_unique<BlockPrefetch>(
                    fd_, recordPosition(1), width, first + n, count_, perBuffer, kFieldCopyPad);
            } catch (const std::system_error&) {
                // No thread to be had (a process limit): the walk reads on by itself.
            }
        }
    }
    at = readAhead_.data() + size_t(recno - readAheadFirst_) * width;
    return 0;
}

void Data4::own() {
    std::memcpy(record_.data(), current_, hdr_.recordLength);
    current_ = record_.data();
}

int Data4::readRecord(long recno, char* buf) {
    if (recno < 1) {
        return r4bof;
    }
    if (recno > count_ && recno > recordCount()) {
        return r4eof;
    }
    if (bufferedReads()) {
        const char* at = nullptr;
        int rc = readAhead(recno, at);
        if (rc == 0) {
            std::memcpy(buf, at, hdr_.recordLength);
        }
        return rc;
    }
    const long held = count_;
    int rc = readFromFile(recno, buf);
    // Inside the count this handle held, the slot is read without a look at the header; when
    // the look after the read finds another count, another user's pack may have taken the
    // slot away before it was read (it held the pack's end marker, zeros past a cut, or an
    // append half written) and appends filled it again before the look. The count now seen
    // covers the appended bytes (they are written before it), so a second read gets them. A
    // flag byte that is neither live nor deleted is read again for the same reason (a pack
    // and appends back to the same count); a foreign file's odd flag reads the same again.
    if (rc == 0 && !exclusive_ && (count_ != held || (buf[0] != ' ' && buf[0] != '*'))) {
        std::atomic_thread_fence(std::memory_order_acquire);
        rc = readFromFile(recno, buf);
    }
    return rc;
}

int Data4::readFromFile(long recno, char* buf) {
    const unsigned width = hdr_.recordLength;
    // Through the view, with two checks a pread makes by itself: bytes past the end of the
    // file read as zeros there (to the end of its last page) where a pread reads nothing, and
    // a record always starts with its deleted flag; and a record that another user's pack
    // took from the file while it was copied is gone (the pack writes the smaller count
    // before it cuts the file).
    if (view().read(buf, width, uint64_t(recordPosition(recno))) && buf[0] != '\0') {
        if (exclusive_) {
            return 0;
        }
        // The copy's loads come before the count's.
        std::atomic_thread_fence(std::memory_order_acquire);
        return recno <= recordCount() ? 0 : r4eof;
    }
    if (preadAll(fd_, buf, width, recordPosition(recno))) {
        // A record another user's pack took away since the count was read may read as the
        // zeros an append grew the file by since: only the count says whether it is there.
        return exclusive_ || recno <= recordCount() ? 0 : r4eof;
    }
    // The file may have been packed by another user since the count was read (the record is
    // gone), or cut and filled again by an append since the read (read it once more).
    if (!exclusive_ && recno > recordCount()) {
        return r4eof;
    }
    if (!exclusive_ && preadAll(fd_, buf, width, recordPosition(recno))) {
        return 0;
    }
    return setError(*c4_, e4read, "cannot read record " + std::to_string(recno) + " of " + path_);
}

int Data4::goRead(long recno) {
    int rc = flush();
    if (rc != 0) {
        return rc;
    }
    appending_ = false;
    if (recno < 1) {
        goEof();
        return r4eof;
    }
    if (bufferedReads() && (recno <= count_ || recno <= recordCount())) {
        // Served from the read-ahead block as it stands: the record buffer takes the bytes
        // only when something writes to the record (record()).
        const char* at = nullptr;
        rc = readAhead(recno, at);
        if (rc != 0) {
            return rc;
        }
        standOn(recno, at);
        return 0;
    }
    current_ = record_.data();
    rc = readRecord(recno, record_.data());
    if (rc == r4eof) {
        goEof();
        return r4eof;
    }
    if (rc != 0) {
        return rc;
    }
    standOn(recno, record_.data());
    return 0;
}

int Data4::adopt(long recno, const char* buf) {
    int rc = flush();
    if (rc != 0) {
        return rc;
    }
    appending_ = false;
    current_ = record_.data();
    std::memcpy(record_.data(), buf, hdr_.recordLength);
    recno_ = recno;
    eof_ = bof_ = false;
    forgetPendingMemos();
    return 0;
}

void Data4::goEof() {
    recno_ = count_ + 1;
    eof_ = true;
    bof_ = count_ == 0;
    changed_ = false;
    appending_ = false;
    current_ = record_.data();
    std::memset(record_.data(), ' ', hdr_.recordLength);
    forgetPendingMemos();
}

int Data4::writeMemos() {
    for (unsigned i : memoFields_) {
        Field4& f = fields_[i];
        if (!f.memoAssigned) {
            continue;
        }
        const FieldDesc& fd = f.desc();
        uint32_t block = 0;
        if (!f.memoText.empty()) {
            if (!memo_) {
                return setError(*c4_, e4memo, "table " + path_ + " has no memo file");
            }
            LockResult lr = locks_.lockMemo(exclusive_ ? 1 : c4_->lockAttempts);
            if (lr != LockResult::granted) {
                return setError(*c4_, lr == LockResult::busy ? r4locked : e4lock,
                                "memo file of " + path_ + " is locked by another user");
            }
            std::string err;
            int rc = memo_->write(f.memoText.data(), f.memoText.size(), block, err);
            locks_.unlockMemo();
            if (rc != 0) {
                return setError(*c4_, rc, err);
            }
        }
        formatMemoPointer(record_.data() + fd.offset, fd.length, block);
        f.memoAssigned = false;
    }
    return 0;
}

int Data4::writeChange() {
    if (eof_ || recno_ < 1) {
        changed_ = false;
        return 0;
    }
    if (readOnly_) {
        return setError(*c4_, e4write, "table " + path_ + " is open read-only");
    }
    bool hadLock = exclusive_ || locks_.holdsRecord(recno_);
    if (!hadLock) {
        LockResult lr = locks_.lockRecord(recno_, c4_->lockAttempts);
        if (lr != LockResult::granted) {
            return setError(*c4_, lr == LockResult::busy ? r4locked : e4lock,
                            "record " + std::to_string(recno_) + " is locked by another user");
        }
    }
    int rc = writeMemos();
    if (rc == 0 && index) {
        scratch_.resize(hdr_.recordLength);
        if (!readAt(scratch_.data(), scratch_.size(), recordPosition(recno_))) {
            rc = setError(*c4_, e4read, "cannot read record " + std::to_string(recno_));
        } else {
            rc = index->beginUpdate();
        }
    }
    if (rc == 0) {
        readAheadCount_ = 0;
        if (!pwriteAll(fd_, record_.data(), hdr_.recordLength, recordPosition(recno_))) {
            rc = setError(
                *c4_, e4write,
                "cannot write record " + std::to_string(recno_) + ": " + std::strerror(errno));
        }
        if (index) {
            int irc = rc == 0 ? index->applyChange(recno_, scratch_.data(), record_.data()) : 0;
            int erc = index->endUpdate();
            rc = rc != 0 ? rc : (irc != 0 ? irc : erc);
        }
    }
    if (!hadLock) {
        locks_.unlockRecord(recno_);
    }
    if (rc == 0) {
        changed_ = false;
    }
    return rc;
}

int Data4::setProductionIndexFlag(bool on) {
    hdr_.mdxFlag = on;
    uint8_t b = on ? 1 : 0;
    if (readOnly_ || !pwriteAll(fd_, &b, 1, dbfpos::kMdxFlag)) {
        return setError(*c4_, e4write, "cannot write the header of " + path_);
    }
    return 0;
}

}  // namespace db

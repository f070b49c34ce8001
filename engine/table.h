#pragma once
// An open table: one handle on a .DBF file (with its memo file and production index).
// This is the class behind the db::Data4 handle of engine/dbengine.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/code4_impl.h"
#include "engine/dbengine.h"
#include "engine/dbf_header.h"
#include "engine/field_desc.h"
#include "engine/index_hooks.h"
#include "engine/lock_set.h"
#include "engine/mapped_file.h"

namespace db {

class AppendWindow;
class BlockPrefetch;
class MemoFile;

class Data4 {
  public:
    explicit Data4(Code4& c4);
    ~Data4();
    Data4(const Data4&) = delete;
    Data4& operator=(const Data4&) = delete;

    // ---- identity and structure -------------------------------------------------------
    Code4& code() const { return *c4_; }
    const std::string& path() const { return path_; }
    int fd() const { return fd_; }
    bool exclusive() const { return exclusive_; }
    bool readOnly() const { return readOnly_; }
    const DbfHeader& header() const { return hdr_; }
    const std::vector<FieldDesc>& fields() const { return hdr_.fields; }
    unsigned recordWidth() const { return hdr_.recordLength; }
    /// File offset of record `recno` (1-based).
    int64_t recordPosition(long recno) const {
        return int64_t(hdr_.headerLength) + int64_t(recno - 1) * hdr_.recordLength;
    }

    // ---- the current record ------------------------------------------------------------
    /// The current record's bytes for reading (recordWidth() bytes, deleted flag first, with
    /// kFieldCopyPad readable bytes after them): the record buffer, or, while the record is
    /// unchanged, its copy in the read-ahead block (a move there copies nothing). Valid until
    /// the next move or the next call of record().
    const char* current() const { return current_; }
    /// The record buffer, for writing: when the record is served from the read-ahead block
    /// its bytes are copied into the buffer first. Every change of the current record goes
    /// through here (field assignments, D4RECORD, D4BLANK, appends, markChanged()), so a
    /// write never reaches the read-ahead block. The address never changes.
    char* record() {
        if (current_ != record_.data()) {
            own();
        }
        return record_.data();
    }
    long recno() const { return recno_; }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool changed() const { return changed_; }
    /// The record buffer now differs from the file: flush() (or a move away) writes it.
    void markChanged() {
        record();
        changed_ = true;
    }

    /// Record count: re-read from the header unless this handle is exclusive or holds a count
    /// raised by D4RECCOUNT_SET that is not yet written. On a read error it answers the count
    /// it last knew, with e4read set in the context.
    long recordCount();
    /// Writes today's date and `count` into the header (bytes 1-7), after the records they
    /// cover are in the file: through the shared mapping of the header's first page when
    /// this handle may write (the page cache itself, as fresh for every reader as a write,
    /// without a system call), else with one pwrite. The count goes last, as one aligned
    /// 32-bit store: a reader sees the old count or the new one. False when the write failed
    /// (errno set); the held count is not changed here.
    [[nodiscard]] bool writeDateAndCount(uint32_t count);
    /// Writes the n bytes of an append (record and end marker) at `pos`, under the append
    /// lock: through the append window (engine/append_window.h) where the header mapping is
    /// writable (a local file system, a writable handle), else, or when the window cannot
    /// take them, with pwrite. False when the pwrite failed (errno set).
    [[nodiscard]] bool writeAppended(const char* bytes, size_t n, int64_t pos);
    /// At the close: cuts off the zeros the appends' window left past the end marker (under
    /// the append lock, tried once; nothing is cut while another user appends).
    void trimAppendWindow();
    /// The count this handle last read or raised, without reading the header.
    long heldCount() const { return count_; }
    /// Raises the held count (D4RECCOUNT_SET): recordCount() answers it until the header is
    /// written (D4UPDATE_HEADER) or the next append re-reads the header.
    void setHeldCount(long n);

    /// Reads record `recno` into `buf` (recordWidth() bytes) without moving. 0, r4eof when
    /// past the count, or a negative code.
    int readRecord(long recno, char* buf);
    /// Flushes a pending change, then stands on `recno` and reads it. 0, r4eof, or an error.
    int go(long recno) {
        // A walk's common case: nothing to write, and the record in the read-ahead block.
        if (!changed_ && inReadAhead(recno) && bufferedReads()) {
            standOn(recno, readAhead_.data() + size_t(recno - readAheadFirst_) * hdr_.recordLength);
            return 0;
        }
        return goRead(recno);
    }
    /// Like go(recno), with `buf` (recordWidth() bytes) as the record just read from the file
    /// by readRecord(recno, ...) in this same move: the move reads each record once.
    int adopt(long recno, const char* buf);
    /// Stands past the last record (eof, blank buffer, recno = count + 1).
    void goEof();
    /// Marks the position as before the first record (D4BOF true); the record stays.
    void setBof() { bof_ = true; }
    long headerLength() const { return hdr_.headerLength; }

    /// Writes the changed record (memos first), under its record lock. 0 or an error code.
    int flush() { return changed_ && !appending_ ? writeChange() : 0; }

    // ---- production index ---------------------------------------------------------------
    std::unique_ptr<TableIndex> index;  // null when the table has none (or not opened)
    Tag4* selectedTag = nullptr;        // null: record-number order
    std::vector<std::shared_ptr<Relate4>> relations;  // RELATE4INIT adds, RELATE4FREE drops
    /// Sets or clears the production-index flag (header byte 28) in the file.
    int setProductionIndexFlag(bool on);

    // ---- locks --------------------------------------------------------------------------
    LockSet& locks() { return locks_; }

    // ---- memo ---------------------------------------------------------------------------
    /// The memo file (null when the table has no memo fields).
    MemoFile* memo() { return memo_.get(); }
    std::vector<Field4>& fieldHandles() { return fields_; }

    /// Writes the pending memo texts (new blocks) and puts their pointers into the record.
    int writeMemos();
    /// Drops memo assignments not yet written (a move to another record).
    void forgetPendingMemos() {
        for (unsigned i : memoFields_) {
            fields_[i].memoAssigned = false;
            fields_[i].memoReadBlock = -1;
        }
    }
    /// Whether the read-ahead block holds record `recno`.
    bool inReadAhead(long recno) const {
        return recno >= readAheadFirst_ && recno - readAheadFirst_ < readAheadCount_;
    }
    /// Reads may come from the read-ahead buffer: only while nobody else can write.
    bool bufferedReads() const {
        return optimize_ && c4_->impl().optActive && (exclusive_ || locks_.file);
    }

    /// go() past its common case: flushes, then reads the record.
    int goRead(long recno);
    /// Stands on record `recno`, whose unchanged bytes are at `at` (the read-ahead block or
    /// the record buffer).
    void standOn(long recno, const char* at) {
        appending_ = false;
        current_ = at;
        recno_ = recno;
        eof_ = bof_ = false;
        forgetPendingMemos();
    }
    /// flush() of a changed record.
    int writeChange();
    /// Copies the current record out of the read-ahead block into the record buffer.
    void own();
    /// The current record moves into the record buffer when the read-ahead block holds it:
    /// call before the block is read again, resized or freed.
    void ownBeforeBlockChange() {
        if (current_ != record_.data()) {
            own();
        }
    }
    /// readRecord() past the read-ahead block: one read of record `recno` from the file (the
    /// view or pread), checked against the header's count when others may write. 0, r4eof
    /// when past the count, or e4read.
    int readFromFile(long recno, char* buf);
    /// Reads record `recno` through the read-ahead block (bufferedReads() must be true):
    /// `at` is the record's bytes there. 0 or e4read.
    int readAhead(long recno, const char*& at);

    // Internal state used by the API functions (engine/*.cpp). Invariants:
    //  - eof_: recno_ is count_ + 1, the buffer is blank and nothing is changed or appending;
    //    otherwise recno_ is the record the buffer was read from (or is being appended as).
    //  - changed_: the buffer holds a change of recno_ not yet in the file; every move
    //    flushes it first (go()), so a change is never lost by moving.
    //  - countRaised_: count_ is ahead of the header (D4RECCOUNT_SET) and recordCount()
    //    answers it; D4UPDATE_HEADER and the next append clear it.
    //  - seqAppendLock_: a sequential writer took locks_.append for itself; releasing the
    //    writer (D4UPDATE_HEADER with the count, D4UNLOCK) releases that lock.
    //  - readAhead_ holds records readAheadFirst_ .. + readAheadCount_ - 1 read while
    //    bufferedReads() was true; any write, lock change or count change sets the count to 0.
    //  - prefetch_ is taken from only by a read of the record right after a block still held
    //    (readAheadCount_ > 0): a read after the count was set to 0 is no such read, and it
    //    stops the prefetch, so a block read before a write is never served after it.
    //  - current_ is record_.data(), or the slot of recno_ in readAhead_ while the record is
    //    unchanged (not changed_, not appending_, not eof_); record() makes it record_.data().
    Code4* c4_;
    std::string path_;
    int fd_ = -1;
    bool exclusive_ = false;
    bool readOnly_ = false;
    DbfHeader hdr_;
    std::vector<Field4> fields_;
    std::vector<char> record_;
    const char* current_ = nullptr;  // see current()
    std::vector<char> scratch_;      // old bytes for the index hook, pack, and so on
    long recno_ = 0;
    long count_ = 0;
    bool countRaised_ = false;  // D4RECCOUNT_SET raised the count beyond the header's
    bool eof_ = true;
    bool bof_ = true;
    bool changed_ = false;
    bool appending_ = false;      // between D4APPEND_START and D4APPEND
    bool optimize_ = false;       // D4OPTIMIZE on
    bool seqAppendLock_ = false;  // the append lock is held for a sequential writer
    LockSet locks_;
    std::unique_ptr<MemoFile> memo_;
    std::vector<unsigned> memoFields_;  // indexes of the M fields
    // The header's first bytes mapped shared: read by recordCount(), written by
    // writeDateAndCount() when headMapWritable_ (null until first needed or when mapping
    // failed). The header is never cut from the file: a pack keeps it, and D4CREATE rewrites
    // a file only while nobody else has it open.
    static constexpr size_t kHeadMapLen = 32;
    unsigned char* headMap_ = nullptr;
    bool headMapTried_ = false;
    bool headMapWritable_ = false;
    /// Maps the header's first bytes once (writable unless the handle is read-only).
    void mapHead();
    /// Drops the header mapping (the file was cut under it): reads and writes use pread and
    /// pwrite from then on.
    void unmapHead();
    // The whole file mapped shared and read-only: records are read through it (the page
    // cache's own bytes, as fresh as a pread) where the file system allows.
    std::unique_ptr<MappedFile> view_;            // made at the first read (the file is open then)
    std::unique_ptr<AppendWindow> appendWindow_;  // made at the first append that can use it
    MappedFile& view();
    /// Reads n bytes at `pos` through the view, else with pread. False when the file does
    /// not hold them (it ends first) or cannot be read.
    bool readAt(void* buf, size_t n, int64_t pos);
    // Buffered records (only while nobody else can write), kFieldCopyPad bytes past the last.
    std::vector<char> readAhead_;
    long readAheadFirst_ = 0;
    long readAheadCount_ = 0;
    size_t readAheadSize_ = 0;  // bytes the last block was read for
    static constexpr size_t kReadAheadMost = size_t(256) << 10;
    // The blocks after readAhead_'s, read on a thread once a walk runs on through blocks of
    // the most size (null otherwise).
    std::unique_ptr<BlockPrefetch> prefetch_;
};

inline const FieldDesc& Field4::desc() const {
    return table->fields()[index];
}

}  // namespace db

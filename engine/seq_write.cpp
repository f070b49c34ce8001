// The sequential writer for bulk appends of raw records.
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/code4_impl.h"
#include "engine/dbengine.h"
#include "engine/file_io.h"
#include "engine/table.h"

namespace db {

// The first `used` bytes of buf are still unwritten and belong at pos. A null table means no
// successful init, and the write calls then answer e4parm.
struct File4SeqWrite::Impl {
    Data4* table = nullptr;
    int64_t pos = 0;  // file offset of buf[0]
    std::vector<char> buf;
    size_t used = 0;
};

File4SeqWrite::File4SeqWrite() : impl_(std::make_unique<Impl>()) {}
File4SeqWrite::~File4SeqWrite() = default;

int FILE4SEQ_WRITE_INIT(File4SeqWrite& w, Data4* d, long pos, unsigned bufferSize) {
    auto& s = w.impl();
    // Resetting first means a failed init leaves the writer unusable rather than tied to its
    // former table. Bytes still buffered from earlier use are dropped, so flush before reusing a
    // writer.
    s = File4SeqWrite::Impl{};
    if (!d || pos < long(d->headerLength())) {
        return d ? setError(d->code(), e4parm, "sequential write before the first record") : e4parm;
    }
    Code4& c4 = d->code();
    if (d->readOnly()) {
        return setError(c4, e4write, "table " + d->path() + " is open read-only");
    }
    // The raw records become records only when the caller writes the header; until then no
    // other user may append over them, so the writer holds the append lock.
    if (!d->exclusive() && !d->locks().file && !d->locks().append) {
        LockResult lr = d->locks().lockAppend(c4.lockAttempts);
        if (lr != LockResult::granted) {
            return setError(c4, lr == LockResult::busy ? r4locked : e4lock,
                            "cannot append to " + d->path() + ": locked by another user");
        }
        // Marks the lock as taken here: D4APPEND then keeps it, and D4UPDATE_HEADER releases it
        // once the count is written. A lock held beforehand is not marked.
        d->seqAppendLock_ = true;
    }
    s.table = d;
    s.pos = pos;
    // The minimum also keeps the buffer from being empty, which would leave the copy loop in
    // FILE4SEQ_WRITE without progress.
    s.buf.resize(bufferSize < 512 ? 512 : bufferSize);
    d->readAheadCount_ = 0;
    return 0;
}

int FILE4SEQ_WRITE_FLUSH(File4SeqWrite& w) {
    auto& s = w.impl();
    if (!s.table) {
        return e4parm;
    }
    if (s.used > 0) {
        if (!pwriteAll(s.table->fd(), s.buf.data(), s.used, off_t(s.pos))) {
            return setError(s.table->code(), e4write,
                            "cannot write to " + s.table->path() + ": " + std::strerror(errno));
        }
        // Reached only after a full write; on failure pos and used stay put, so another flush
        // repeats the same bytes at the same offset.
        s.pos += int64_t(s.used);
        s.used = 0;
    }
    s.table->readAheadCount_ = 0;
    return 0;
}

// Data may straddle buffers: with 500 of 512 bytes used, a 20-byte write copies 12, flushes, then
// buffers 8. That tail waits for FILE4SEQ_WRITE_FLUSH, since destroying the writer does not write
// it.
int FILE4SEQ_WRITE(File4SeqWrite& w, const void* data, unsigned len) {
    auto& s = w.impl();
    if (!s.table) {
        return e4parm;
    }
    const char* p = static_cast<const char*>(data);
    while (len > 0) {
        size_t room = s.buf.size() - s.used;
        size_t n = len < room ? len : room;
        std::memcpy(s.buf.data() + s.used, p, n);
        s.used += n;
        p += n;
        len -= unsigned(n);
        if (s.used == s.buf.size()) {
            int rc = FILE4SEQ_WRITE_FLUSH(w);
            if (rc != 0) {
                return rc;
            }
        }
    }
    return 0;
}

}  // namespace db

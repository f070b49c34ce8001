// Appending, changing and flushing records; the header's count and date.
#include <cerrno>
#include <cstring>

#include "engine/byte_order.h"
#include "engine/code4_impl.h"
#include "engine/dbengine.h"
#include "engine/file_io.h"
#include "engine/memo_file.h"
#include "engine/table.h"

namespace db {

int D4APPEND_START(Data4* d, int useMemoEntries) {
    int rc = d->flush();
    if (rc != 0) {
        return rc;
    }
    for (unsigned i : d->memoFields_) {
        Field4& f = d->fieldHandles()[i];
        if (useMemoEntries && !f.memoAssigned && d->memo()) {
            // The new record gets its own copy of the memo, never a shared block.
            F4MEMO_STR(&f);
            f.memoAssigned = true;
        } else if (!useMemoEntries) {
            f.memoText.clear();
            f.memoAssigned = false;
        }
        formatMemoPointer(d->record() + f.desc().offset, f.desc().length, 0);
    }
    // The buffer keeps the current record's fields as a template, but a new record is live.
    d->record()[0] = ' ';
    d->appending_ = true;
    d->changed_ = false;
    return 0;
}

void D4BLANK(Data4* d) {
    std::memset(d->record(), ' ', d->recordWidth());
    d->forgetPendingMemos();
    d->markChanged();
}

int D4APPEND(Data4* d) {
    Code4& c4 = d->code();
    if (d->readOnly()) {
        return setError(c4, e4write, "table " + d->path() + " is open read-only");
    }
    if (!d->appending_) {
        // Appending straight from a positioned record: write its pending change first.
        int rc = d->flush();
        if (rc != 0) {
            return rc;
        }
    }
    bool ownAppendLock = !d->locks().file && !d->locks().append;
    if (!d->exclusive()) {
        LockResult lr = d->locks().lockAppend(c4.lockAttempts);
        if (lr != LockResult::granted) {
            return setError(c4, lr == LockResult::busy ? r4locked : e4lock,
                            "cannot append to " + d->path() + ": locked by another user");
        }
    }
    auto release = [&] {
        if (ownAppendLock && !d->seqAppendLock_) {
            d->locks().unlockAppend();
        }
    };
    // Under the append lock the header's count is the truth (another process may have
    // appended since this handle last looked).
    long n = d->exclusive() ? d->heldCount() : (d->countRaised_ = false, d->recordCount());
    int rc = d->writeMemos();
    if (rc == 0 && d->index) {
        rc = d->index->beginUpdate();
    }
    if (rc != 0) {
        release();
        return rc;
    }
    long recno = n + 1;
    const unsigned width = d->recordWidth();
    // The end marker goes right after the record, in the buffer's padding (never part of a
    // field), so record and marker are one write.
    char* bytes = d->record();
    bytes[width] = kEndOfFile;
    d->readAheadCount_ = 0;
    // Record bytes first, the header's count after them: a crash in between leaves the old
    // count and the file as it was.
    const bool written = d->writeAppended(bytes, width + 1, d->recordPosition(recno));
    bytes[width] = ' ';
    if (!written) {
        rc = setError(c4, e4write, "cannot write to " + d->path() + ": " + std::strerror(errno));
    } else {
        if (d->writeDateAndCount(uint32_t(recno))) {
            d->hdr_.recordCount = uint32_t(recno);
        } else {
            rc = setError(c4, e4write,
                          "cannot write the header of " + d->path() + ": " + std::strerror(errno));
        }
    }
    if (d->index) {
        int irc = rc == 0 ? d->index->applyAppend(recno, d->record()) : 0;
        int erc = d->index->endUpdate();
        rc = rc != 0 ? rc : (irc != 0 ? irc : erc);
    }
    release();
    if (rc != 0) {
        return rc;
    }
    d->count_ = recno;
    d->recno_ = recno;
    d->eof_ = d->bof_ = false;
    d->changed_ = false;
    d->appending_ = false;
    return 0;
}

void D4DELETE(Data4* d) {
    if (d->eof() && !d->appending_) {
        return;
    }
    d->record()[0] = '*';
    d->markChanged();
}

void D4RECALL(Data4* d) {
    if (d->eof() && !d->appending_) {
        return;
    }
    d->record()[0] = ' ';
    d->markChanged();
}

int D4FLUSH(Data4* d) {
    return d->flush();
}

int D4FLUSH_DATA(Data4* d) {
    return d->flush();
}

int D4UPDATE_HEADER(Data4* d, int doTimeStamp, int doCount) {
    Code4& c4 = d->code();
    if (d->readOnly()) {
        return setError(c4, e4write, "table " + d->path() + " is open read-only");
    }
    int rc = 0;
    if (doCount) {
        // End marker right after the last record, then the count that makes them visible.
        char eofMark = kEndOfFile;
        long n = d->heldCount();
        if (!pwriteAll(d->fd(), &eofMark, 1, d->recordPosition(n + 1))) {
            rc = setError(c4, e4write, "cannot write to " + d->path());
        }
        d->hdr_.recordCount = uint32_t(n);
    }
    if (doTimeStamp) {
        stampToday(d->hdr_);
    }
    if (rc == 0 && (doTimeStamp || doCount)) {
        uint8_t h[7] = {d->hdr_.year, d->hdr_.month, d->hdr_.day};
        putLe32(h + 3, d->hdr_.recordCount);
        size_t pos = doTimeStamp ? dbfpos::kDate : dbfpos::kCount;
        const uint8_t* from = doTimeStamp ? h : h + 3;
        size_t len = doTimeStamp ? (doCount ? 7 : 3) : 4;
        if (!pwriteAll(d->fd(), from, len, off_t(pos))) {
            rc = setError(c4, e4write, "cannot write the header of " + d->path());
        }
    }
    if (doCount) {
        d->countRaised_ = false;
        if (d->seqAppendLock_) {
            d->seqAppendLock_ = false;
            d->locks().unlockAppend();
        }
    }
    d->readAheadCount_ = 0;
    return rc;
}

long D4RECORD_POSITION(const Data4* d, long recno) {
    return long(d->recordPosition(recno));
}

char* D4RECORD(Data4* d) {
    return d->record();
}

unsigned D4RECORD_WIDTH(const Data4* d) {
    return d->recordWidth();
}

}  // namespace db

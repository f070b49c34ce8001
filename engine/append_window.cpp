// Single appends through a writable shared mapping of the table's end.
#include "engine/append_window.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "engine/cut_guard.h"
#include "engine/file_io.h"

namespace db {

namespace {

// The zeros a grow writes (never written to: its pages stay the shared zero page).
const char kZeros[AppendWindow::kGrowth] = {};

uint64_t pageSize() {
    static const uint64_t size = uint64_t(::sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

AppendWindow::~AppendWindow() {
    unmap();
}

void AppendWindow::unmap() {
    if (base_) {
        ::munmap(base_, kSpan);
        base_ = nullptr;
    }
}

bool AppendWindow::store(const char* bytes, size_t n, uint64_t pos) {
    if (n == 0 || n > kSpan - pageSize()) {
        return false;
    }
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size < 0) {
        return false;
    }
    uint64_t fileEnd = uint64_t(size);
    const uint64_t end = pos + n;
    if (end > uint64_t(size)) {
        // Zeros from the end of the file to kGrowth bytes past this record. A file much
        // shorter than its count says (cut by a foreign program) is written as before.
        if (pos > uint64_t(size) + kGrowth) {
            return false;
        }
        const uint64_t target = end + kGrowth;
        mayLeaveZeros_ = true;  // (also when the grow stops short: its zeros are cut at close)
        for (uint64_t at = uint64_t(size); at < target;) {
            const size_t len = size_t(std::min<uint64_t>(kGrowth, target - at));
            if (!pwriteAll(fd_, kZeros, len, off_t(at))) {
                return false;  // a full disk or a size limit: the pwrite of the caller says so
            }
            at += len;
        }
        fileEnd = target;
    }
    if (!base_ || pos < at_ || end > at_ + kSpan) {
        unmap();
        at_ = pos & ~(pageSize() - 1);
        void* m = ::mmap(nullptr, kSpan, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, off_t(at_));
        if (m == MAP_FAILED) {
            return false;
        }
        base_ = static_cast<char*>(m);
        // Fault the pages in (writable) with one call instead of one fault per page at the
        // stores; only pages inside the file (past its end the call would fail). A kernel
        // without MADV_POPULATE_WRITE refuses it, and the stores fault the pages in.
        const uint64_t len = std::min<uint64_t>(kSpan, (fileEnd - at_) & ~(pageSize() - 1));
#ifdef MADV_POPULATE_WRITE
        if (len > 0) {
            (void)::madvise(base_, len, MADV_POPULATE_WRITE);
        }
#else
        (void)len;
#endif
    }
    if (!guardedWrite(base_ + (pos - at_), bytes, n, base_, base_ + kSpan)) {
        unmap();  // it holds a private page in place of a lost one
        return false;
    }
    mayLeaveZeros_ = true;
    return true;
}

void AppendWindow::trim(uint64_t end) {
    if (!mayLeaveZeros_) {
        return;
    }
    unmap();
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size <= off_t(end) || uint64_t(size) - end > kGrowth + kSpan) {
        return;
    }
    std::vector<char> tail(size_t(uint64_t(size) - end));
    if (!preadAll(fd_, tail.data(), tail.size(), off_t(end)) ||
        std::any_of(tail.begin(), tail.end(), [](char c) { return c != 0; })) {
        return;
    }
    (void)::ftruncate(fd_, off_t(end));
}

}  // namespace db

#pragma once
// A read-only MAP_SHARED view of an open file: the page cache itself, so bytes read through
// it are exactly what a pread at the same moment gives (another process's write lands in the
// same pages), without a system call. Used only on local file systems, where that holds; on a
// network file system a mapped page is not checked against the server as a read is, so
// there every read goes to pread.
//
// The view may reach past the end of the file (room for the appends to come without a new
// mapping); a read that needs bytes past the view's end looks at the file's size once and
// maps it anew. A read that meets a page the file no longer has (cut by a pack or a foreign
// program while the read ran) is answered false, never a SIGBUS (engine/cut_guard.h).
//
// Pages read through a mapping count in the process's resident size, so the view keeps that
// bounded. Only forward runs go through the mapping: a read that starts past the previous
// read's start and within a window (64 KiB) of it lets its windows in. A read of a window not
// let in is answered false and the caller's pread serves it: scattered reads (a walk in key
// order) gain little from a mapping, and one touch may map a whole large folio of the page
// cache. The view counts what its windows can have mapped (a window next to one let in adds
// its own 64 KiB, any other up to a 2 MiB folio) and, past kResidentBytes, drops every page
// from the mapping (they stay in the page cache) and starts counting again.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace db {

/// True when `fd` is on a file system whose mapped pages are the pages every read and write
/// of the file goes through (local disks and memory), so a MAP_SHARED mapping is as fresh as
/// pread and pwrite. Network, FUSE and stacked file systems answer false.
bool sharedMappingCoherent(int fd);

/// A MAP_SHARED mapping of the first bytes of a file (a header), and whether stores may go
/// through it.
struct StartMapping {
    unsigned char* bytes = nullptr;  // null: not mapped
    bool writable = false;
};

/// Maps the first `len` bytes of `fd` shared: for reading and writing when `wantWritable`
/// and the file's open mode allows it, else for reading only. Not mapped (bytes null) when
/// the file system is not coherent for mappings (sharedMappingCoherent) or the mapping is
/// refused. The caller unmaps it with munmap(bytes, len).
StartMapping mapFileStart(int fd, size_t len, bool wantWritable);

class MappedFile {
  public:
    /// A view of `fd` (not owned; it must stay open while the view is used). Nothing is
    /// mapped until the handle has read a few pages' worth with pread: a handle that reads
    /// one page of a list and closes is cheaper without the mapping's faults and unmap.
    explicit MappedFile(int fd) : fd_(fd) {}
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    /// Copies the n bytes at file offset `pos` into `dst`. True when done; false when the
    /// view cannot give them (not mapped yet, not a local file, mapping refused, bytes past
    /// the end of the file, or the file was cut under the copy): read them with pread then,
    /// which answers what the file holds now.
    bool read(void* dst, size_t n, uint64_t pos) {
        const bool forward = pos > lastPos_ && pos - lastPos_ <= (uint64_t(1) << kWindowShift);
        lastPos_ = pos;
        if (n == 0 || (pos + n > len_ && !cover(pos + n))) {
            return false;
        }
        const size_t first = windowOf(pos), last = windowOf(pos + n - 1);
        if (!(entered_[first] && entered_[last]) && !forward) {
            return false;
        }
        admit(first, last);
        return copy(dst, n, pos);
    }

    /// Drops the mapping (the next read maps the file again).
    void drop();

    /// Reads answered with pread before the file is mapped.
    static constexpr unsigned kReadsBeforeMapping = 64;

    /// Windows of the view: 64 KiB each, aligned in the address space.
    static constexpr unsigned kWindowShift = 16;
    /// The most the mapping holds resident, and the most one touch can map (a PMD-sized folio).
    static constexpr uint64_t kResidentBytes = uint64_t(32) << 20;
    static constexpr uint64_t kLargestFolio = uint64_t(2) << 20;

  private:
    bool cover(uint64_t end);
    bool copy(void* dst, size_t n, uint64_t pos);
    /// Index into entered_ of the window holding file offset `pos`.
    size_t windowOf(uint64_t pos) const {
        return size_t(((uintptr_t(base_) + pos) >> kWindowShift) - firstWindow_);
    }
    /// Lets windows first..last in, dropping every resident page first when they would pass
    /// the budget.
    void admit(size_t first, size_t last);
    void dropResidentPages();

    int fd_;
    const char* base_ = nullptr;
    uint64_t len_ = 0;            // bytes mapped (0: nothing)
    bool checked_ = false;        // the file system was looked at
    bool usable_ = false;         // a local file system: mapped reads are as fresh as pread
    unsigned unmappedReads_ = 0;  // reads answered by pread before the file was mapped

    // Invariant: reads touch only windows with entered_[w] set, and the pages mapped since the
    // last drop are at most mappedEstimate_ <= kResidentBytes.
    uintptr_t firstWindow_ = 0;     // address window of base_
    std::vector<uint8_t> entered_;  // per window of the mapping (plus one past its end)
    uint64_t mappedEstimate_ = 0;
    uint64_t lastPos_ = UINT64_MAX;  // where the previous read started
};

}  // namespace db

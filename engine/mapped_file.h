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
#include <cstddef>
#include <cstdint>

namespace db {

/// True when `fd` is on a file system whose mapped pages are the pages every read and write
/// of the file goes through (local disks and memory), so a MAP_SHARED mapping is as fresh as
/// pread and pwrite. Network, FUSE and stacked file systems answer false.
bool sharedMappingCoherent(int fd);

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
        if (pos + n > len_ && !cover(pos + n)) {
            return false;
        }
        return copy(dst, n, pos);
    }

    /// Drops the mapping (the next read maps the file again).
    void drop();

    /// Reads answered with pread before the file is mapped.
    static constexpr unsigned kReadsBeforeMapping = 64;

  private:
    bool cover(uint64_t end);
    bool copy(void* dst, size_t n, uint64_t pos);

    int fd_;
    const char* base_ = nullptr;
    uint64_t len_ = 0;            // bytes mapped (0: nothing)
    bool checked_ = false;        // the file system was looked at
    bool usable_ = false;         // a local file system: mapped reads are as fresh as pread
    unsigned unmappedReads_ = 0;  // reads answered by pread before the file was mapped
};

}  // namespace db

// The shared read-only view of a file (engine/mapped_file.h).
#include "engine/mapped_file.h"

#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>

#include "engine/cut_guard.h"

namespace db {

// Network, FUSE and stacked file systems are left out: a mapping there can miss another
// machine's write, or the layer a write went to.
bool sharedMappingCoherent(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
        case 0x2FC12FC1:  // zfs
            return true;
        default:
            return false;
    }
}

StartMapping mapFileStart(int fd, size_t len, bool wantWritable) {
    StartMapping start;
    if (!sharedMappingCoherent(fd)) {
        return start;
    }
    void* m = MAP_FAILED;
    if (wantWritable) {
        m = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        start.writable = m != MAP_FAILED;
    }
    if (m == MAP_FAILED) {
        m = ::mmap(nullptr, len, PROT_READ, MAP_SHARED, fd, 0);
    }
    start.bytes = m == MAP_FAILED ? nullptr : static_cast<unsigned char*>(m);
    return start;
}

MappedFile::~MappedFile() {
    drop();
}

void MappedFile::drop() {
    if (base_) {
        ::munmap(const_cast<char*>(base_), len_);
    }
    base_ = nullptr;
    len_ = 0;
    entered_.clear();
    mappedEstimate_ = 0;
}

void MappedFile::dropResidentPages() {
    ::madvise(const_cast<char*>(base_), len_, MADV_DONTNEED);
    std::fill(entered_.begin(), entered_.end(), 0);
    mappedEstimate_ = 0;
}

void MappedFile::admit(size_t first, size_t last) {
    for (size_t w = first; w <= last; ++w) {
        if (entered_[w]) {
            continue;
        }
        const uint64_t cost =
            w > 0 && entered_[w - 1] ? uint64_t(1) << kWindowShift : kLargestFolio;
        if (mappedEstimate_ + cost > kResidentBytes) {
            dropResidentPages();
        }
        entered_[w] = 1;
        mappedEstimate_ += cost;
    }
}

bool MappedFile::cover(uint64_t end) {
    if (!checked_) {
        checked_ = true;
        usable_ = sharedMappingCoherent(fd_);
    }
    if (!usable_) {
        return false;
    }
    if (!base_ && unmappedReads_ < kReadsBeforeMapping) {
        ++unmappedReads_;
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || uint64_t(st.st_size) < end) {
        return false;  // not in the file (pread says what is there)
    }
    // Room past the end for the records others append, so the view is not made again for
    // each of them.
    const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
    uint64_t size = uint64_t(st.st_size);
    uint64_t len = (size + size / 8 + (1u << 20) + page - 1) / page * page;
    // A new mapping rather than mremap: the windows are counted afresh from an empty one.
    drop();
    void* m = ::mmap(nullptr, len, PROT_READ, MAP_SHARED, fd_, 0);
    if (m == MAP_FAILED) {
        usable_ = false;  // the address space or the file refuses: pread from now on
        return false;
    }
    base_ = static_cast<const char*>(m);
    len_ = len;
    firstWindow_ = uintptr_t(base_) >> kWindowShift;
    entered_.assign(windowOf(len_ - 1) + 2, 0);
    return true;
}

bool MappedFile::copy(void* dst, size_t n, uint64_t pos) {
    if (guardedCopy(dst, base_ + pos, n, base_, base_ + len_)) {
        return true;
    }
    drop();  // it holds a zero page where the file had one
    return false;
}

}  // namespace db

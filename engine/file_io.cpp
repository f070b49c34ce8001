#include "engine/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace db {

namespace {

// Repeats `op` (pread or pwrite) until all n bytes are moved: short transfers go on from
// where they stopped, EINTR is retried, an error or a zero transfer (end of file) fails.
template <typename Byte, typename Op>
bool transferAll(Byte* p, size_t n, off_t pos, Op op) {
    while (n > 0) {
        ssize_t r = op(p, n, pos);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            return false;
        }
        p += r;
        n -= size_t(r);
        pos += r;
    }
    return true;
}

}  // namespace

bool preadAll(int fd, void* buf, size_t n, off_t pos) {
    return transferAll(static_cast<char*>(buf), n, pos,
                       [fd](char* p, size_t k, off_t at) { return pread(fd, p, k, at); });
}

long long preadUpTo(int fd, void* buf, size_t n, uint64_t pos) {
    char* p = static_cast<char*>(buf);
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd, p + got, n - got, off_t(pos + got));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            return -1;
        }
        if (r == 0) {
            break;
        }
        got += size_t(r);
    }
    return (long long)got;
}

bool pwriteAll(int fd, const void* buf, size_t n, off_t pos) {
    return transferAll(static_cast<const char*>(buf), n, pos,
                       [fd](const char* p, size_t k, off_t at) { return pwrite(fd, p, k, at); });
}

int openRegular(const std::string& path, int flags, std::string& why, unsigned mode,
                unsigned long long* size) {
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode_t(mode));
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return -1;
    }
    // Status flags as asked for, without O_NONBLOCK (F_SETFL ignores the access mode and the
    // creation flags in `flags`).
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (size) {
        *size = static_cast<unsigned long long>(st.st_size);
    }
    return fd;
}

unsigned long long fileSizeOf(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? static_cast<unsigned long long>(st.st_size) : 0;
}

}  // namespace db

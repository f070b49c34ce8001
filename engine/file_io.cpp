#include "engine/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace db {

namespace {

// Repeats `op` (pread or pwrite) until n bytes are moved: short transfers go on from where
// they stopped, EINTR is retried; an error gives -1, a zero transfer (the end of the file)
// ends it short. Returns the bytes moved.
template <typename Byte, typename Op>
long long transferUpTo(Byte* p, size_t n, uint64_t pos, Op op) {
    size_t done = 0;
    while (done < n) {
        const ssize_t r = op(p + done, n - done, off_t(pos + done));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            return -1;
        }
        if (r == 0) {
            break;
        }
        done += size_t(r);
    }
    return (long long)done;
}

auto preadOf(int fd) {
    return [fd](char* p, size_t k, off_t at) { return ::pread(fd, p, k, at); };
}

}  // namespace

bool preadAll(int fd, void* buf, size_t n, off_t pos) {
    return transferUpTo(static_cast<char*>(buf), n, uint64_t(pos), preadOf(fd)) == (long long)n;
}

long long preadUpTo(int fd, void* buf, size_t n, uint64_t pos) {
    return transferUpTo(static_cast<char*>(buf), n, pos, preadOf(fd));
}

bool pwriteAll(int fd, const void* buf, size_t n, off_t pos) {
    return transferUpTo(static_cast<const char*>(buf), n, uint64_t(pos),
                        [fd](const char* p, size_t k, off_t at) {
                            return ::pwrite(fd, p, k, at);
                        }) == (long long)n;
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

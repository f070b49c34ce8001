#include "engine/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace db {

bool preadAll(int fd, void* buf, size_t n, off_t pos) {
    char* p = static_cast<char*>(buf);
    while (n > 0) {
        ssize_t r = pread(fd, p, n, pos);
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

bool pwriteAll(int fd, const void* buf, size_t n, off_t pos) {
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        ssize_t r = pwrite(fd, p, n, pos);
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

unsigned long long fileSizeOf(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? static_cast<unsigned long long>(st.st_size) : 0;
}

}  // namespace db

#pragma once
// Whole-buffer pread/pwrite that retry short transfers and EINTR.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace db {

/// Reads exactly n bytes at pos. False on an error or when the file ends first.
bool preadAll(int fd, void* buf, size_t n, off_t pos);
/// Reads up to n bytes at pos, as many as the file holds there (fewer only where it ends).
/// Returns the count, or -1 on a read error.
long long preadUpTo(int fd, void* buf, size_t n, uint64_t pos);
/// Writes exactly n bytes at pos. False on an error.
bool pwriteAll(int fd, const void* buf, size_t n, off_t pos);
/// Opens `path` with `flags` (O_CLOEXEC added; `mode` for O_CREAT) only when it is a regular
/// file: the open does not wait (a FIFO or a device would block or never end), and anything
/// that is not a regular file is closed again. Returns the descriptor, or -1 with `why` set
/// ("not a regular file" or the system's error text). When `size` is given it receives the
/// file's size as the open found it.
int openRegular(const std::string& path, int flags, std::string& why, unsigned mode = 0666,
                unsigned long long* size = nullptr);
/// Size of the open file (0 when fstat fails).
unsigned long long fileSizeOf(int fd);

}  // namespace db

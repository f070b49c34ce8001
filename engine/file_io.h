#pragma once
// Whole-buffer pread/pwrite that retry short transfers and EINTR.
#include <sys/types.h>

#include <cstddef>

namespace db {

/// Reads exactly n bytes at pos. False on an error or when the file ends first.
bool preadAll(int fd, void* buf, size_t n, off_t pos);
/// Writes exactly n bytes at pos. False on an error.
bool pwriteAll(int fd, const void* buf, size_t n, off_t pos);
/// Size of the open file (0 when fstat fails).
unsigned long long fileSizeOf(int fd);

}  // namespace db

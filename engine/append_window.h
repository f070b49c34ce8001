#pragma once
// Single appends written through a writable shared mapping of the table's end, instead of
// one pwrite each. A store into a mapped page of the file is the page cache's own byte, as
// fresh for every reader (pread or mapping) as a write, and it stays in the file when the
// process is killed, as a write's byte does; it needs no system call. A mapped store can only
// reach bytes inside the file, so the file is grown ahead of the appends by a run of zeros
// (one write per kGrowth bytes), and the zeros past the end marker are cut off again when
// the handle closes. Readers never look past the record count, so the zeros are as invisible
// to them as the bytes of a pack journal are.
//
// Used only under the append lock (or on a handle that has the file to itself), and only on
// file systems where a mapping is coherent with reads and writes (sharedMappingCoherent).
// Every call that cannot store (a failed grow or mapping, a page lost to a cut) answers
// false, and the caller writes the bytes with pwrite as before, which then reports any error.

#include <cstddef>
#include <cstdint>

namespace db {

class AppendWindow {
  public:
    /// Bytes of zeros the file grows by when an append reaches its end.
    static constexpr uint64_t kGrowth = 256u << 10;
    /// Bytes of the file one mapping covers (it is moved along as the appends go on).
    static constexpr uint64_t kSpan = 1u << 20;

    explicit AppendWindow(int fd) : fd_(fd) {}
    ~AppendWindow();
    AppendWindow(const AppendWindow&) = delete;
    AppendWindow& operator=(const AppendWindow&) = delete;

    /// Stores the n bytes at `bytes` into the file at `pos` (the caller holds the append
    /// lock). The file's size is read first, so bytes another user's pack or a foreign
    /// program cut away are never stored into: the file is grown by zeros when [pos, pos+n)
    /// reaches past its end. True when the bytes are in the file's pages; false when they
    /// could not be stored this way (nothing is known of [pos, pos+n) then).
    [[nodiscard]] bool store(const char* bytes, size_t n, uint64_t pos);

    /// When this handle stored through the window or grew the file (a grow that stopped
    /// short too): cuts the file to `end` (the byte after
    /// the end marker, known under the append lock) when every byte past it is zero and
    /// there are no more than one growth and one span of them: the zeros of the appends
    /// (this handle's, another's, or a killed appender's). Bytes that are not zero (another
    /// program's, a pack journal) stay. Best effort: a cut that fails leaves zeros that no
    /// reader looks at. The mapping is dropped.
    void trim(uint64_t end);

  private:
    void unmap();

    int fd_;
    char* base_ = nullptr;  // the mapping, kSpan bytes from file offset at_
    uint64_t at_ = 0;
    bool mayLeaveZeros_ = false;  // an append went through the window or grew the file
};

}  // namespace db

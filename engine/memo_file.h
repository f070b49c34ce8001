#pragma once
// A .DBT memo file: dBase IV (block size from the header, each memo a block header
// FF FF 08 00 + length, then the text) and dBase III (512-byte blocks, text ended by 0x1A).
// Blocks are never reused in place: a changed memo gets new blocks, so a block number once
// written always names the same text until the file is compressed (which needs exclusive use).
#include <cstdint>
#include <memory>
#include <string>

namespace db {

class MemoFile {
  public:
    ~MemoFile();
    MemoFile(const MemoFile&) = delete;
    MemoFile& operator=(const MemoFile&) = delete;

    /// Opens an existing memo file. `kind` 3 or 4 as the table's version says, 0 to tell from
    /// the memo header. Returns null with code (e4memo / r4noOpen) and err set on failure.
    static std::unique_ptr<MemoFile> open(const std::string& path, bool readOnly, int kind,
                                          int& code, std::string& err);
    /// Creates (or empties) a dBase IV memo file with 512-byte blocks; `tableBase` is the
    /// table's file name without extension (stored in the header as dBase does).
    static std::unique_ptr<MemoFile> create(const std::string& path, const std::string& tableBase,
                                            int kind, std::string& err);

    int kind() const { return kind_; }
    unsigned blockSize() const { return blockSize_; }
    const std::string& path() const { return path_; }
    int fd() const { return fd_; }

    /// Reads the memo that starts at `block` into `out`. 0, or e4memo / e4read with err set
    /// (block past the end, bad block header, length past the end).
    int read(uint32_t block, std::string& out, std::string& err) const;

    /// Writes `len` bytes of text as a new memo at the next free block (or at `atBlock` when
    /// it is not 0) and returns its first block in `block`. The caller holds the memo lock.
    /// The header's next-free pointer is raised after the blocks are written.
    int write(const char* data, size_t len, uint32_t& block, std::string& err,
              uint32_t atBlock = 0);

    /// Blocks a memo of `len` text bytes occupies.
    uint32_t blocksFor(size_t len) const;
    /// Where the next memo goes: the file's end rounded up to a block (never inside the
    /// header), whatever the header's next-free pointer says.
    uint32_t nextFree() const;
    /// Sets the header's next-free pointer (blocks below it are taken). 0 or e4write.
    int setNextFree(uint32_t nextBlock, std::string& err);
    /// Sets the header's next-free pointer and cuts the file there (memo compression).
    int truncateAt(uint32_t nextBlock, std::string& err);
    int sync() const;
    /// How many times this handle has written memo text or cut the file: text read at a
    /// block before a change of this count may no longer be the text there.
    uint64_t writes() const { return writes_; }

  private:
    MemoFile() = default;
    /// read() for a dBase IV memo whose first block is at byte `pos`.
    int readBlockMemo(uint32_t block, uint64_t pos, std::string& out, std::string& err) const;
    std::string path_;
    int fd_ = -1;
    int kind_ = 4;
    unsigned blockSize_ = 512;
    mutable std::string buf_;
    uint64_t writes_ = 0;
};

/// Parses the 10-byte memo pointer of a record: 0 when blank (no memo), the block number, or
/// -1 when the bytes are not a number.
long parseMemoPointer(const char* bytes, unsigned len);
/// Writes block number `block` (0: no memo, blanks) right-aligned into the pointer bytes.
void formatMemoPointer(char* bytes, unsigned len, uint32_t block);

}  // namespace db

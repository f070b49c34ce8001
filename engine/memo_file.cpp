// Reading and writing .DBT memo files.
#include "engine/memo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/byte_order.h"
#include "engine/dbengine.h"
#include "engine/dbf_header.h"
#include "engine/file_io.h"

namespace db {

namespace {
// Space kept for the header at the start of the file; no memo may begin inside it, whatever the
// block size.
constexpr unsigned kHeaderBytes = 512;
constexpr uint8_t kBlockMark[4] = {0xFF, 0xFF, 0x08, 0x00};

uint64_t fileSize(int fd) {
    return fileSizeOf(fd);
}
}  // namespace

MemoFile::~MemoFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// `kind` is 3 or 4, or 0 to let the header decide. On failure `code` and `err` are set and null is
// returned; the descriptor is closed by the destructor of `m`.
std::unique_ptr<MemoFile> MemoFile::open(const std::string& path, bool readOnly, int kind,
                                         int& code, std::string& err) {
    std::unique_ptr<MemoFile> m(new MemoFile);
    m->path_ = path;
    std::string why;
    unsigned long long size = 0;
    m->fd_ = openRegular(path, readOnly ? O_RDONLY : O_RDWR, why, 0666, &size);
    if (m->fd_ < 0) {
        code = e4memo;
        err = "cannot open memo file " + path + ": " + why;
        return nullptr;
    }
    uint8_t h[kHeaderBytes];
    // The fields used here all end before byte 24, so a file with a shorter header than 512 bytes
    // can still be opened.
    if (size < 24 || !preadAll(m->fd_, h, 24, 0)) {
        code = e4memo;
        err = "memo file " + path + " is too short for its header";
        return nullptr;
    }
    if (kind == 0) {
        kind = h[16] == 3 ? 3 : 4;
    }
    m->kind_ = kind;
    if (kind == 3) {
        m->blockSize_ = 512;
    } else {
        // The size comes from the 16-bit field at 20, then from the 32-bit field at 4, then falls
        // back to 512. The upper limit of 65536 can only come from the second, as it does not fit
        // 16 bits.
        unsigned bs = getLe16(h + 20);
        if (bs == 0) {
            bs = getLe32(h + 4);
        }
        if (bs == 0) {
            bs = 512;
        }
        if (bs < 32 || bs > 65536) {
            code = e4memo;
            err = "memo file " + path + " has an impossible block size " + std::to_string(bs);
            return nullptr;
        }
        m->blockSize_ = bs;
    }
    return m;
}

// An existing file at `path` is emptied. The new header fills block 0 exactly, so the first memo
// goes to block 1.
std::unique_ptr<MemoFile> MemoFile::create(const std::string& path, const std::string& tableBase,
                                           int kind, std::string& err) {
    std::unique_ptr<MemoFile> m(new MemoFile);
    m->path_ = path;
    m->kind_ = kind;
    m->blockSize_ = 512;
    std::string why;
    m->fd_ = openRegular(path, O_RDWR | O_CREAT | O_TRUNC, why);
    if (m->fd_ < 0) {
        err = "cannot create memo file " + path + ": " + why;
        return nullptr;
    }
    uint8_t h[kHeaderBytes] = {};
    putLe32(h, 1);  // next free block
    if (kind == 4) {
        putLe32(h + 4, 512);
        std::memcpy(h + 8, tableBase.data(), std::min<size_t>(tableBase.size(), 8));
        putLe16(h + 20, 512);
    } else {
        h[16] = 3;
    }
    if (!pwriteAll(m->fd_, h, sizeof h, 0)) {
        err = "cannot write memo file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return m;
}

// With 512-byte blocks, a dBase IV text of 502 bytes needs 502 + 10 = 512 bytes, one block; 503
// bytes need two. A dBase III text fits one block up to 510 bytes.
uint32_t MemoFile::blocksFor(size_t len) const {
    // Both kinds end the text with two marker bytes after it (dBase IV: 1F 1A, not counted
    // in the block header's length; dBase III: 1A 1A).
    size_t bytes = kind_ == 4 ? len + 8 + 2 : len + 2;
    return uint32_t((bytes + blockSize_ - 1) / blockSize_);
}

uint32_t MemoFile::nextFree() const {
    // The file's real end decides: a header pointing inside the used blocks would have a new
    // memo overwrite old ones, one pointing past the end (a damaged header) would leave a
    // hole of up to 2 TiB before it.
    uint64_t size = fileSize(fd_);
    // Rounded up, so that a file ending in mid-block leaves that block alone: 1300 bytes with
    // 512-byte blocks give block 3, at byte 1536.
    uint64_t next = (size + blockSize_ - 1) / blockSize_;
    // The header block(s) are never handed out.
    uint64_t first = (kHeaderBytes + blockSize_ - 1) / blockSize_;
    // With 32-byte blocks the header covers blocks 0 to 15, so the first one to hand out is 16.
    next = std::max<uint64_t>(next, first);
    // Held at the largest block number instead of wrapping to a low one; write() then refuses it
    // as a full file.
    return next > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(next);
}

int MemoFile::read(uint32_t block, std::string& out, std::string& err) const {
    out.clear();
    uint64_t pos = uint64_t(block) * blockSize_;
    // The second test matters for small blocks: with 32-byte blocks, block 15 starts at byte 480,
    // still in the header.
    if (block == 0 || pos < kHeaderBytes) {
        err = "memo block " + std::to_string(block) + " is outside the memo file";
        return e4memo;
    }
    if (kind_ == 4) {
        return readBlockMemo(block, pos, out, err);
    }
    // dBase III: text up to the first 0x1A (or the end of the file).
    const size_t chunk = 4096;
    buf_.resize(chunk);
    // `first` tells a block past the end of the file, which is an error, from a text that ends
    // exactly with a full chunk and has no end mark.
    for (bool first = true;; first = false) {
        long long n = preadUpTo(fd_, buf_.data(), chunk, pos);
        if (n < 0) {
            err = "cannot read memo at block " + std::to_string(block);
            return e4read;
        }
        if (n == 0 && first) {
            err = "memo block " + std::to_string(block) + " is outside the memo file";
            return e4memo;
        }
        const void* end = std::memchr(buf_.data(), kEndOfFile, size_t(n));
        if (end) {
            out.append(buf_.data(), static_cast<const char*>(end) - buf_.data());
            return 0;
        }
        out.append(buf_.data(), size_t(n));
        // A short read means the end of the file, and a text without its end mark is taken as it
        // is.
        if (size_t(n) < chunk) {
            return 0;
        }
        pos += uint64_t(n);
    }
}

// One read of the first block gives the block header and, for a memo that fits in it (most
// notes), the whole text. Only a longer memo costs a second read, and only then is the file's
// size asked, so a hostile length cannot make us allocate gigabytes for text that is not there.
int MemoFile::readBlockMemo(uint32_t block, uint64_t pos, std::string& out,
                            std::string& err) const {
    const size_t first = std::max<size_t>(blockSize_, 8);
    out.resize(first);
    long long n = preadUpTo(fd_, out.data(), first, pos);
    if (n < 0) {
        out.clear();
        err = "cannot read memo at block " + std::to_string(block);
        return e4read;
    }
    if (n == 0) {
        out.clear();
        err = "memo block " + std::to_string(block) + " is outside the memo file";
        return e4memo;
    }
    if (n < 8) {
        out.clear();
        err = "memo block " + std::to_string(block) + " is cut off";
        return e4memo;
    }
    const auto* h = reinterpret_cast<const uint8_t*>(out.data());
    if (std::memcmp(h, kBlockMark, 4) != 0) {
        out.clear();
        err = "memo block " + std::to_string(block) + " has no memo header";
        return e4memo;
    }
    // The stored length includes the 8 header bytes: a text of 5 bytes has 13 here, and 8 is an
    // empty memo.
    const uint32_t len = getLe32(h + 4);
    if (len < 8) {
        out.clear();
        err = "memo at block " + std::to_string(block) + " runs past the end of the file";
        return e4memo;
    }
    // Cut to the length first, which drops the end marks and padding, then the header is taken off
    // the front.
    if (len <= uint64_t(n)) {
        out.resize(len);
        out.erase(0, 8);
        return 0;
    }
    // If the first read came back short, the file ended there and a longer memo cannot be
    // complete. Otherwise the size is checked before `out` grows to the claimed length.
    if (size_t(n) < first || pos + len > fileSizeOf(fd_)) {
        out.clear();
        err = "memo at block " + std::to_string(block) + " runs past the end of the file";
        return e4memo;
    }
    out.resize(len);
    long long rest = preadUpTo(fd_, out.data() + n, len - size_t(n), pos + uint64_t(n));
    if (rest < 0) {
        out.clear();
        err = "cannot read memo at block " + std::to_string(block);
        return e4read;
    }
    if (uint64_t(rest) < len - uint64_t(n)) {
        // The file was cut between the size check and the read.
        out.clear();
        err = "memo at block " + std::to_string(block) + " runs past the end of the file";
        return e4memo;
    }
    out.erase(0, 8);
    return 0;
}

// With `atBlock` 0 the memo is appended; otherwise it is written over the blocks from there, and
// the caller must make sure that blocksFor(len) blocks are free for it. `block` is set only on
// success.
int MemoFile::write(const char* data, size_t len, uint32_t& block, std::string& err,
                    uint32_t atBlock) {
    if (kind_ == 4 && len > 0xFFFFFFFFull - 8) {
        err = "memo text too long";
        return e4memo;
    }
    uint32_t start = atBlock ? atBlock : nextFree();
    uint32_t blocks = blocksFor(len);
    // Added in 64 bits, as start + blocks could wrap in 32 and look small.
    if (uint64_t(start) + blocks > 0xFFFFFFFFull) {
        err = "memo file is full";
        return e4memo;
    }
    ++writes_;
    // Whole blocks are written, zero-filled after the text, so the file keeps ending on a block
    // boundary and no old text is left behind the new in the last block.
    buf_.assign(size_t(blocks) * blockSize_, '\0');
    if (kind_ == 4) {
        std::memcpy(buf_.data(), kBlockMark, 4);
        putLe32(reinterpret_cast<uint8_t*>(buf_.data()) + 4, uint32_t(len + 8));
        std::memcpy(buf_.data() + 8, data, len);
        buf_[8 + len] = 0x1F;
        buf_[8 + len + 1] = kEndOfFile;
    } else {
        std::memcpy(buf_.data(), data, len);
        buf_[len] = kEndOfFile;
        buf_[len + 1] = kEndOfFile;
    }
    if (!pwriteAll(fd_, buf_.data(), buf_.size(), off_t(uint64_t(start) * blockSize_))) {
        err = std::string("cannot write memo file: ") + std::strerror(errno);
        return e4write;
    }
    // The header follows the text, so it never points past blocks that were not written. A memo
    // written in place leaves the end of the file to others and the header as it was.
    if (!atBlock) {
        uint8_t h[4];
        putLe32(h, start + blocks);
        if (!pwriteAll(fd_, h, 4, 0)) {
            err = std::string("cannot write memo file header: ") + std::strerror(errno);
            return e4write;
        }
    }
    block = start;
    return 0;
}

// Changes only the number in the header. nextFree() goes by the file's size, so this does not move
// where write() appends.
int MemoFile::setNextFree(uint32_t nextBlock, std::string& err) {
    uint8_t h[4];
    putLe32(h, nextBlock);
    if (!pwriteAll(fd_, h, 4, 0)) {
        err = std::string("cannot write memo file header: ") + std::strerror(errno);
        return e4write;
    }
    return 0;
}

// Drops block `nextBlock` and everything after it. The header is written first, and if that fails
// the file is not cut.
int MemoFile::truncateAt(uint32_t nextBlock, std::string& err) {
    ++writes_;
    uint8_t h[4];
    putLe32(h, nextBlock);
    if (!pwriteAll(fd_, h, 4, 0) || ftruncate(fd_, off_t(uint64_t(nextBlock) * blockSize_)) != 0) {
        err = std::string("cannot shorten memo file: ") + std::strerror(errno);
        return e4write;
    }
    return 0;
}

// Returns what fdatasync gives, 0 or -1 with errno set, not one of the e4 codes.
int MemoFile::sync() const {
    return fdatasync(fd_);
}

// Reads a pointer field padded with blanks or NULs on either side: "   205" gives 205 and an
// all-blank field 0, meaning no memo. Anything else in the field, such as "12a" or "1 2", gives
// -1.
long parseMemoPointer(const char* b, unsigned len) {
    unsigned i = 0;
    while (i < len && (b[i] == ' ' || b[i] == '\0')) {
        ++i;
    }
    if (i == len) {
        return 0;
    }
    uint64_t v = 0;
    for (; i < len && b[i] >= '0' && b[i] <= '9'; ++i) {
        v = v * 10 + unsigned(b[i] - '0');
        // Tested after each digit, so a long row of digits is refused well before 64 bits could
        // overflow.
        if (v > 0xFFFFFFFFull) {
            return -1;
        }
    }
    for (; i < len; ++i) {
        if (b[i] != ' ' && b[i] != '\0') {
            return -1;
        }
    }
    return long(v);
}

// Right-aligns the number in blanks, the form parseMemoPointer() reads back. Block 0 leaves the
// field blank, which is read as 0 again.
void formatMemoPointer(char* b, unsigned len, uint32_t block) {
    std::memset(b, ' ', len);
    if (block == 0) {
        return;
    }
    char digits[16];
    int n = 0;
    // The digits come out lowest first, 205 as 5, 0, 2, and are then laid down from the right end
    // of the field.
    for (uint32_t v = block; v > 0 && n < 16; v /= 10) {
        digits[n++] = char('0' + v % 10);
    }
    for (int i = 0; i < n && unsigned(i) < len; ++i) {
        b[len - 1 - i] = digits[i];
    }
}

}  // namespace db

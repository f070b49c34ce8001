#pragma once
// Blocks of records read ahead of a long forward walk on a thread of its own: while the walk
// works through one block, the next ones are copied out of the page cache; and when the walk
// comes to a block still being read, it reads a later one itself rather than wait idle. The
// copy is most of what a walk over a large file costs, so the walk then takes about as long
// as reading the file's bytes, or less, whatever it does with each record.
//
// Only for a table nobody else can write (the same condition as the read-ahead block): a
// block read early then holds what a read at the moment of the ask would. The table takes a
// block only for a read right after the block it holds, and its own writes, lock changes and
// count changes drop the block it holds, so a block read before any of them is never taken
// (the invariant beside Data4::prefetch_).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace db {

class BlockPrefetch {
  public:
    /// Blocks read ahead of the walk at the most.
    static constexpr unsigned kDepth = 3;

    /// Starts the thread: it reads records `first` .. `last` of `fd` (records of `width`
    /// bytes, record 1 at byte `base`) in blocks of `perBlock` records, each block followed
    /// by `pad` more readable bytes (their contents unspecified), at most kDepth blocks ahead
    /// of take(). Every block's memory is allocated here, so the thread never allocates.
    BlockPrefetch(int fd, int64_t base, unsigned width, long first, long last, long perBlock,
                  size_t pad);
    /// Stops the thread (a read under way finishes first) and frees the blocks.
    ~BlockPrefetch();
    BlockPrefetch(const BlockPrefetch&) = delete;
    BlockPrefetch& operator=(const BlockPrefetch&) = delete;

    /// The next block, when it starts at record `first`: swaps it into `block` (whose old
    /// memory is reused for a later block; it is sized to a block first) and answers its
    /// record count. While the block is still being read, the caller reads a later one
    /// itself rather than wait idle (or the block itself, when nobody took it up yet). 0 when
    /// the next block does not start at `first`, when all blocks were taken, or when its read
    /// failed: the caller reads the records itself (and meets the error, if any, there).
    long take(long first, std::vector<char>& block);

  private:
    struct Slot {
        std::vector<char> bytes;
        bool read = false;  // the read filled the block
        // The block the slot holds, plus one, once its read ended (0: none yet); set last,
        // with release, by whoever read it.
        std::atomic<uint32_t> holds{0};
    };
    void run();
    /// Claims the next block nobody reads yet, when it is below `limit`: its number, or -1.
    long claim(long limit);
    /// Reads block k into its slot and publishes it.
    void readBlock(long k);
    long blockFirst(long k) const { return first_ + k * perBlock_; }
    long blockCount(long k) const;

    const int fd_;
    const int64_t base_;
    const unsigned width_;
    const long first_;
    const long last_;
    const long perBlock_;
    const long blocks_;
    const size_t blockBytes_;  // perBlock_ records and the pad
    Slot slots_[kDepth];
    // Blocks 0 .. claimed_-1 are being read or read (by the thread or by take()), blocks
    // 0 .. taken_-1 were handed out. Block k lives in slot k % kDepth, and is claimed only
    // while k < taken_ + kDepth, so a slot is written again only after take() released it
    // (release on taken_, acquire by the reader).
    std::atomic<uint32_t> claimed_{0};
    std::atomic<uint32_t> taken_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace db

#include "engine/block_prefetch.h"

#include <algorithm>
#include <utility>

#include "engine/file_io.h"

namespace db {

namespace {

/// Rounds of the pause instruction the walk spins for before it sleeps on a block that is
/// not read yet: a block is read in tens of microseconds, about what this spin lasts, and
/// a sleep costs a wake-up of about as long again.
constexpr int kSpinRounds = 1000;

void pauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

BlockPrefetch::BlockPrefetch(int fd, int64_t base, unsigned width, long first, long last,
                             long perBlock, size_t pad)
    : fd_(fd),
      base_(base),
      width_(width),
      first_(first),
      last_(last),
      perBlock_(std::max(1L, perBlock)),
      blocks_(last >= first ? (last - first) / perBlock_ + 1 : 0),
      blockBytes_(size_t(perBlock_) * width + pad) {
    for (Slot& s : slots_) {
        s.bytes.resize(blockBytes_);
    }
    thread_ = std::thread([this] { run(); });
}

BlockPrefetch::~BlockPrefetch() {
    stop_.store(true, std::memory_order_relaxed);
    // The thread waits on taken_ for room: a change of it wakes the thread to see the stop.
    taken_.fetch_add(kDepth, std::memory_order_release);
    taken_.notify_one();
    thread_.join();
}

long BlockPrefetch::blockCount(long k) const {
    return std::min(perBlock_, last_ - blockFirst(k) + 1);
}

long BlockPrefetch::claim(long limit) {
    uint32_t c = claimed_.load(std::memory_order_relaxed);
    while (long(c) < blocks_ && long(c) < limit) {
        if (claimed_.compare_exchange_weak(c, c + 1, std::memory_order_relaxed)) {
            return long(c);
        }
    }
    return -1;
}

void BlockPrefetch::readBlock(long k) {
    Slot& s = slots_[size_t(k) % kDepth];
    s.read = preadAll(fd_, s.bytes.data(), size_t(blockCount(k)) * width_,
                      off_t(base_ + int64_t(blockFirst(k) - 1) * width_));
    s.holds.store(uint32_t(k + 1), std::memory_order_release);
    s.holds.notify_one();
}

void BlockPrefetch::run() {
    for (;;) {
        const uint32_t t = taken_.load(std::memory_order_acquire);
        if (stop_.load(std::memory_order_relaxed)) {
            return;
        }
        const long k = claim(long(t) + long(kDepth));
        if (k >= 0) {
            readBlock(k);
        } else if (long(claimed_.load(std::memory_order_relaxed)) >= blocks_) {
            return;  // every block is read or being read
        } else {
            taken_.wait(t, std::memory_order_acquire);  // no room until the walk takes one
        }
    }
}

long BlockPrefetch::take(long first, std::vector<char>& block) {
    const long k = long(taken_.load(std::memory_order_relaxed));
    if (k >= blocks_ || blockFirst(k) != first) {
        return 0;
    }
    Slot& s = slots_[size_t(k) % kDepth];
    for (int spin = 0;;) {
        const uint32_t holds = s.holds.load(std::memory_order_acquire);
        if (long(holds) == k + 1) {
            break;
        }
        // Not read yet: read the next block nobody reads (this one, when the thread has
        // not come to it) instead of waiting idle.
        if (const long j = claim(k + long(kDepth)); j >= 0) {
            readBlock(j);
        } else if (++spin < kSpinRounds) {
            pauseBriefly();
        } else {
            s.holds.wait(holds, std::memory_order_acquire);
        }
    }
    if (!s.read) {
        return 0;
    }
    block.resize(blockBytes_);
    std::swap(block, s.bytes);
    taken_.store(uint32_t(k + 1), std::memory_order_release);
    taken_.notify_one();
    return blockCount(k);
}

}  // namespace db

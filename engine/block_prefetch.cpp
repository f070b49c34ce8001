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
    // The thread waits on taken_ for a free slot: a change of it wakes the thread to see
    // the stop.
    taken_.fetch_add(kDepth, std::memory_order_release);
    taken_.notify_one();
    thread_.join();
}

long BlockPrefetch::blockCount(long k) const {
    return std::min(perBlock_, last_ - blockFirst(k) + 1);
}

void BlockPrefetch::run() {
    for (long k = 0; k < blocks_; ++k) {
        for (uint32_t t = taken_.load(std::memory_order_acquire); k >= long(t) + long(kDepth);
             t = taken_.load(std::memory_order_acquire)) {
            taken_.wait(t, std::memory_order_acquire);
        }
        if (stop_.load(std::memory_order_relaxed)) {
            return;
        }
        Slot& s = slots_[size_t(k) % kDepth];
        s.read = preadAll(fd_, s.bytes.data(), size_t(blockCount(k)) * width_,
                          off_t(base_ + int64_t(blockFirst(k) - 1) * width_));
        produced_.store(uint32_t(k + 1), std::memory_order_release);
        produced_.notify_one();
        if (!s.read) {
            return;  // the walk reads this block itself and meets the error there
        }
    }
}

long BlockPrefetch::take(long first, std::vector<char>& block) {
    const long k = long(taken_.load(std::memory_order_relaxed));
    if (k >= blocks_ || blockFirst(k) != first) {
        return 0;
    }
    for (int spin = 0;; ++spin) {
        const uint32_t p = produced_.load(std::memory_order_acquire);
        if (long(p) > k) {
            break;
        }
        if (spin < kSpinRounds) {
            pauseBriefly();
        } else {
            produced_.wait(p, std::memory_order_acquire);
        }
    }
    Slot& s = slots_[size_t(k) % kDepth];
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

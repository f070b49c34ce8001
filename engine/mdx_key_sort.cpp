/*
 * Sorts fixed-length keys with their record numbers, in memory when they fit and through sorted
 * runs in a temporary file when they do not. The calls go in one order: add() for each key,
 * finish() once, then next() until it returns false. add() spills a batch when the reserved space
 * is full, and finish() either sorts the one batch in place or spills the rest and builds a heap
 * over the runs. From then on next() reads from the held entries or from the heap, as merging_
 * says. All runs share one file, each appended at fileEnd_.
 */
#include "engine/mdx_key_sort.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/byte_order.h"
#include "engine/dbengine.h"
#include "engine/file_io.h"

namespace db::mdx {
namespace {

constexpr size_t kRunBuffer = 16 << 10;     // bytes read at a time from each run
constexpr size_t kWriteBuffer = 256 << 10;  // bytes written at a time to the runs file

// Packs the first 8 key bytes so that comparing two integers gives the same order as memcmp on
// those bytes. "AB" becomes 0x4142000000000000; the zero padding cannot upset the order, as all
// keys of a sorter have the same length.
uint64_t prefixOf(const char* k, unsigned len) {
    uint64_t v = 0;
    for (unsigned i = 0; i < 8; ++i) {
        v = v << 8 | (i < len ? static_cast<unsigned char>(k[i]) : 0);
    }
    return v;
}

}  // namespace

// One sorted run in the runs file: `n` items (key, then record number) from `start`.
struct KeySorter::Run {
    uint64_t start = 0;
    size_t n = 0;
    size_t taken = 0;  // items read into buf so far
    std::vector<char> buf;
    size_t bufItems = 0, bufAt = 0;
};

// The budget is raised to hold at least 64 keys, so a tiny one cannot cause a run per key. With
// 10-byte keys and 16-byte entries, 2600 bytes give room for 100 keys.
KeySorter::KeySorter(unsigned keyLen, bool descending, bool unique, size_t budget,
                     std::string tempDir)
    : kl_(keyLen),
      desc_(descending),
      unique_(unique),
      budget_(std::max<size_t>(budget, 64 * (keyLen + sizeof(Entry)))),
      dir_(tempDir.empty() ? "." : std::move(tempDir)) {
    const size_t fits = budget_ / (kl_ + sizeof(Entry));
    held_.reserve(fits);
    arena_.reserve(fits * kl_);
}

KeySorter::~KeySorter() {
    if (fd_ >= 0) {
        ::close(fd_);  // the runs file has no name: closing it frees its space
    }
}

// Only the key order turns round for a descending tag; equal keys still go by rising record
// number.
int KeySorter::compare(const char* ka, uint32_t ra, const char* kb, uint32_t rb) const {
    int c = std::memcmp(ka, kb, kl_);
    if (c != 0) {
        return desc_ ? -c : c;
    }
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// The standard heap keeps its largest element on top, so answering "comes after" puts the smallest
// key there. Both runs must have an unread item in their buffers.
bool KeySorter::runAfter(size_t a, size_t b) const {
    const size_t item = kl_ + 4;
    const char* p = runs_[a].buf.data() + runs_[a].bufAt * item;
    const char* q = runs_[b].buf.data() + runs_[b].bufAt * item;
    return compare(p, getLe32(p + kl_), q, getLe32(q + kl_)) > 0;
}

int KeySorter::add(const char* key, uint32_t recno) {
    // The capacity reserved in the constructor is the batch size. Spilling before the push keeps
    // the vector from growing past the budget.
    if (held_.size() == held_.capacity() && !held_.empty()) {
        if (int rc = spill()) {
            return rc;
        }
    }
    // `slot` counts keys, not bytes, and is taken before the append, while the arena still ends
    // where this key will start.
    held_.push_back({prefixOf(key, kl_), recno, uint32_t(arena_.size() / kl_)});
    arena_.append(key, kl_);
    return 0;
}

void KeySorter::sortHeld() {
    const char* a = arena_.data();
    const unsigned kl = kl_;
    const bool desc = desc_;
    std::sort(held_.begin(), held_.end(), [&](const Entry& x, const Entry& y) {
        if (x.prefix != y.prefix) {
            return desc ? x.prefix > y.prefix : x.prefix < y.prefix;
        }
        // Equal prefixes mean the first 8 bytes match, so only the rest is compared; shorter keys
        // are already decided.
        if (kl > 8) {
            int c = std::memcmp(a + size_t(x.slot) * kl + 8, a + size_t(y.slot) * kl + 8, kl - 8);
            if (c != 0) {
                return desc ? c > 0 : c < 0;
            }
        }
        // With record numbers as the last resort, the lowest record of equal keys comes first, and
        // that is the one std::unique keeps below.
        return x.recno < y.recno;
    });
    if (unique_) {
        auto same = [&](const Entry& x, const Entry& y) {
            return x.prefix == y.prefix &&
                   std::memcmp(a + size_t(x.slot) * kl, a + size_t(y.slot) * kl, kl) == 0;
        };
        held_.erase(std::unique(held_.begin(), held_.end(), same), held_.end());
    }
}

bool KeySorter::openTemp() {
#ifdef O_TMPFILE
    fd_ = ::open(dir_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    // Not every file system supports O_TMPFILE, so a named file is made instead and its name
    // removed at once.
    if (fd_ < 0) {
        std::string name = dir_ + "/.tvkeysXXXXXX";
        fd_ = ::mkstemp(name.data());
        if (fd_ >= 0) {
            ::unlink(name.c_str());
        }
    }
    if (fd_ < 0) {
        error_ = "no temporary file for sorting keys in " + dir_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

int KeySorter::spill() {
    if (fd_ < 0 && !openTemp()) {
        return e4write;
    }
    sortHeld();
    Run run;
    run.start = fileEnd_;
    run.n = held_.size();
    const size_t item = kl_ + 4;
    std::vector<char> out;
    out.reserve(kWriteBuffer + item);
    // Runs one step past the last entry so that the same branch also writes the final, partly
    // filled buffer.
    for (size_t i = 0; i <= held_.size(); ++i) {
        if (i == held_.size() || out.size() + item > kWriteBuffer) {
            if (!pwriteAll(fd_, out.data(), out.size(), off_t(fileEnd_))) {
                error_ = "keys cannot be written to a temporary file: " +
                         std::string(std::strerror(errno));
                return e4write;
            }
            fileEnd_ += out.size();
            out.clear();
        }
        if (i < held_.size()) {
            const Entry& e = held_[i];
            const char* k = arena_.data() + size_t(e.slot) * kl_;
            out.insert(out.end(), k, k + kl_);
            char r[4];
            putLe32(r, e.recno);
            out.insert(out.end(), r, r + 4);
        }
    }
    runs_.push_back(std::move(run));
    held_.clear();
    arena_.clear();
    return 0;
}

bool KeySorter::refill(Run& r) {
    const size_t item = kl_ + 4;
    // Whole items only: 10-byte keys make 14-byte items, so 16384 / 14 = 1170 are read at a time.
    // An item larger than the buffer size is still read singly.
    const size_t want = std::min(std::max<size_t>(1, kRunBuffer / item), r.n - r.taken);
    r.buf.resize(want * item);
    if (!preadAll(fd_, r.buf.data(), r.buf.size(), off_t(r.start + r.taken * item))) {
        error_ = "keys cannot be read back from the temporary file";
        return false;
    }
    r.taken += want;
    r.bufItems = want;
    r.bufAt = 0;
    return true;
}

int KeySorter::finish() {
    if (runs_.empty()) {
        sortHeld();
        count_ = held_.size();
        heldAt_ = 0;
        return 0;
    }
    if (!held_.empty()) {
        if (int rc = spill()) {
            return rc;
        }
    }
    // Swapping with an empty object gives the memory back before the run buffers are allocated;
    // clear() would keep it.
    std::vector<Entry>().swap(held_);
    std::string().swap(arena_);
    merging_ = true;
    // Rewinds every run and loads its first buffer. It can be called again after the runs have
    // been read or replaced.
    auto start = [&] {
        heap_.clear();
        count_ = 0;
        for (size_t i = 0; i < runs_.size(); ++i) {
            count_ += runs_[i].n;
            runs_[i].taken = 0;
            if (runs_[i].n > 0) {
                if (!refill(runs_[i])) {
                    return false;
                }
                heap_.push_back(i);
            }
        }
        return true;
    };
    if (!start()) {
        return e4read;
    }
    // Each run has lost its own duplicates, but the same key may stand in several runs. They are
    // merged here, not in next(), because count() must be exact beforehand.
    if (unique_ && runs_.size() > 1) {
        if (int rc = mergeRunsIntoOne()) {
            return rc;
        }
        if (!start()) {
            return e4read;
        }
    }
    auto later = [this](size_t a, size_t b) { return runAfter(a, b); };
    std::make_heap(heap_.begin(), heap_.end(), later);
    return 0;
}

// For a unique tag spilled in several runs: the runs merged into one with each key once.
int KeySorter::mergeRunsIntoOne() {
    auto later = [this](size_t a, size_t b) { return runAfter(a, b); };
    std::make_heap(heap_.begin(), heap_.end(), later);
    Run merged;
    // The merged run goes after the source runs, which are still being read while it is written.
    merged.start = fileEnd_;
    std::vector<char> out;
    const size_t item = kl_ + 4;
    std::string prev;
    const char* key = nullptr;
    uint32_t recno = 0;
    for (;;) {
        const bool more = nextMerged(key, recno);
        // nextMerged() returns false both at the end and on a failed read; only error_ tells them
        // apart.
        if (!more && !error_.empty()) {
            return e4read;
        }
        // Equal keys arrive by rising record number, so the first one written is the lowest record
        // and the later ones are dropped.
        if (more && !prev.empty() && std::memcmp(prev.data(), key, kl_) == 0) {
            continue;
        }
        if (!more || out.size() + item > kWriteBuffer) {
            if (!pwriteAll(fd_, out.data(), out.size(), off_t(fileEnd_))) {
                error_ = "keys cannot be written to a temporary file";
                return e4write;
            }
            fileEnd_ += out.size();
            out.clear();
        }
        if (!more) {
            break;
        }
        prev.assign(key, kl_);
        out.insert(out.end(), key, key + kl_);
        char r[4];
        putLe32(r, recno);
        out.insert(out.end(), r, r + 4);
        ++merged.n;
    }
    runs_.clear();
    runs_.push_back(std::move(merged));
    return 0;
}

bool KeySorter::nextMerged(const char*& key, uint32_t& recno) {
    if (heap_.empty()) {
        return false;
    }
    auto later = [this](size_t a, size_t b) { return runAfter(a, b); };
    // Must happen before bufAt moves on, since the heap compares the runs by their current items.
    std::pop_heap(heap_.begin(), heap_.end(), later);
    const size_t ri = heap_.back();
    Run& r = runs_[ri];
    const size_t item = kl_ + 4;
    const char* p = r.buf.data() + r.bufAt * item;
    // Copied out because a refill below overwrites the buffer the key lies in.
    last_.assign(p, kl_);
    recno = getLe32(p + kl_);
    key = last_.data();
    if (++r.bufAt == r.bufItems) {
        if (r.taken == r.n) {
            heap_.pop_back();
            std::vector<char>().swap(r.buf);
            return true;
        }
        if (!refill(r)) {
            // An emptied heap makes every later call return false as well, so reading cannot go on
            // with keys left out.
            heap_.clear();
            return false;
        }
    }
    std::push_heap(heap_.begin(), heap_.end(), later);
    return true;
}

bool KeySorter::next(const char*& key, uint32_t& recno) {
    if (merging_) {
        return nextMerged(key, recno);
    }
    if (heldAt_ >= held_.size()) {
        return false;
    }
    const Entry& e = held_[heldAt_++];
    key = arena_.data() + size_t(e.slot) * kl_;
    recno = e.recno;
    return true;
}

}  // namespace db::mdx

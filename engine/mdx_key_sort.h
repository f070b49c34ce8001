#pragma once
// Sorting the keys of one tag for a bulk build in bounded memory. Keys are added in record
// order; while they fit the memory budget they are sorted in memory, beyond it each full
// batch is sorted and written as a run to a temporary file beside the index (removed when the
// sorter goes), and the runs are merged as the keys are read back.
#include <cstdint>
#include <string>
#include <vector>

namespace db::mdx {

class KeySorter {
  public:
    /// Keys of `keyLen` bytes in tag order: by their bytes (reversed when `descending`),
    /// equal keys by record number; with `unique` only the first record of each key stays.
    /// `budget` bounds the bytes held for keys; `tempDir` is where runs are spilled.
    KeySorter(unsigned keyLen, bool descending, bool unique, size_t budget, std::string tempDir);
    ~KeySorter();
    KeySorter(const KeySorter&) = delete;
    KeySorter& operator=(const KeySorter&) = delete;

    /// Adds one key. 0, or e4write when a run cannot be spilled (error() says why).
    [[nodiscard]] int add(const char* key, uint32_t recno);
    /// Ends the adding: sorts what is held, merges duplicates away for a unique tag. After it
    /// count() is exact and next() reads the keys. 0 or e4write / e4read.
    [[nodiscard]] int finish();
    /// Keys next() will give (after finish()).
    size_t count() const { return count_; }
    /// The next key in tag order: false at the end, or on a read failure (error() set).
    /// `key` stays valid until the next call.
    bool next(const char*& key, uint32_t& recno);
    const std::string& error() const { return error_; }

  private:
    // Held keys: the first 8 key bytes big-endian (most comparisons end there), the record
    // number and the key's place in arena_.
    struct Entry {
        uint64_t prefix;
        uint32_t recno;
        uint32_t slot;
    };
    struct Run;
    int spill();
    bool openTemp();
    void sortHeld();
    int mergeRunsIntoOne();
    bool refill(Run& r);
    /// Negative, 0, positive as (ka, ra) comes before, with, after (kb, rb) in tag order.
    int compare(const char* ka, uint32_t ra, const char* kb, uint32_t rb) const;
    /// Whether run a's current key comes after run b's (the heap keeps the smallest on top).
    bool runAfter(size_t a, size_t b) const;
    bool nextMerged(const char*& key, uint32_t& recno);

    const unsigned kl_;
    const bool desc_, unique_;
    const size_t budget_;
    const std::string dir_;
    std::string arena_;
    std::vector<Entry> held_;
    size_t heldAt_ = 0;  // next held entry next() gives (no runs)
    std::vector<Run> runs_;
    std::vector<size_t> heap_;  // runs with keys left, smallest first
    std::string last_;          // the key next() gave last (for unique merges)
    bool merging_ = false;
    int fd_ = -1;
    uint64_t fileEnd_ = 0;
    size_t count_ = 0;
    std::string error_;
};

}  // namespace db::mdx

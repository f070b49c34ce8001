// The bulk build's key sorter against a plain sort of the same keys: in memory and spilled
// in many runs to a real temporary file, ascending and descending, unique or not, with many
// equal keys (the record number orders those).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/mdx_key_sort.h"
#include "tests/engine/test_util.h"

namespace {

struct SortCase {
    const char* what;
    unsigned keyLen;
    size_t keys;
    unsigned distinct;  // how many different keys there are
    bool descending, unique;
    size_t budget;  // bytes: small budgets spill many runs
};

struct Key {
    std::string bytes;
    uint32_t recno;
};

TEST(KeySort, GivesTheKeysInTagOrderInMemoryAndFromSpilledRuns) {
    const SortCase cases[] = {
        {"in memory", 12, 5000, 5000, false, false, 16u << 20},
        {"spilled", 12, 20000, 20000, false, false, 64u << 10},
        {"spilled, descending", 30, 20000, 20000, true, false, 64u << 10},
        {"spilled, many equal keys", 4, 30000, 7, false, false, 32u << 10},
        {"spilled, unique", 9, 30000, 500, false, true, 32u << 10},
        {"in memory, unique descending", 9, 3000, 40, true, true, 16u << 20},
        {"spilled, unique descending", 20, 30000, 900, true, true, 48u << 10},
        {"short keys", 1, 10000, 200, false, false, 8u << 10},
        {"no keys", 10, 0, 1, false, false, 8u << 10},
    };
    const std::string dir = enginetest::tempPath("keysort").string();
    std::filesystem::create_directories(dir);
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 rng(11);
        std::vector<Key> keys;
        for (size_t i = 0; i < c.keys; ++i) {
            const unsigned v = unsigned(rng() % c.distinct);
            std::string k(c.keyLen, ' ');
            for (unsigned j = 0; j < c.keyLen; ++j)
                k[j] = char(0x20 + (v >> (j % 4 * 7)) % 90 + (j % 3));
            keys.push_back({k, uint32_t(i + 1)});
        }
        db::mdx::KeySorter sorter(c.keyLen, c.descending, c.unique, c.budget, dir);
        for (const Key& k : keys)
            ASSERT_EQ(sorter.add(k.bytes.data(), k.recno), 0) << sorter.error();
        ASSERT_EQ(sorter.finish(), 0) << sorter.error();

        std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
            return c.descending ? a.bytes > b.bytes : a.bytes < b.bytes;
        });
        if (c.unique)
            keys.erase(std::unique(keys.begin(), keys.end(),
                                   [](const Key& a, const Key& b) { return a.bytes == b.bytes; }),
                       keys.end());
        ASSERT_EQ(sorter.count(), keys.size());
        const char* key = nullptr;
        uint32_t recno = 0;
        for (const Key& want : keys) {
            ASSERT_TRUE(sorter.next(key, recno)) << sorter.error();
            ASSERT_EQ(std::string(key, c.keyLen), want.bytes);
            ASSERT_EQ(recno, want.recno);
        }
        EXPECT_FALSE(sorter.next(key, recno));
        EXPECT_EQ(sorter.error(), "");
    }
    // The runs file has no name: nothing is left beside the index.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace

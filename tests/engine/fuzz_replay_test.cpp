// The table fuzz target (engine/fuzz/table_fuzz.cpp) run over its seed corpus and over a few
// thousand deterministic mutations of it, in every build: the sanitizer build turns any
// out-of-bounds access or undefined behaviour into a failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int feed(const std::string& bytes) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string mutate(std::string s, std::mt19937& rng) {
    if (s.size() < 8) {
        return s;
    }
    auto at = [&](size_t lo, size_t hi) { return lo + rng() % (std::max(hi, lo + 1) - lo); };
    switch (rng() % 6) {
        case 0:  // a few random bytes anywhere
            for (int i = 0, n = int(1 + rng() % 8); i < n; ++i) {
                s[at(0, s.size())] = char(rng());
            }
            break;
        case 1:  // a header number (count, lengths) set to something odd
            s[at(4 + 4, 4 + 12)] = char(rng() % 2 ? 0xFF : rng());
            break;
        case 2:  // cut short
            s.resize(at(0, s.size()));
            break;
        case 3:  // digits where memo pointers live (the records' tail bytes)
            for (int i = 0; i < 10; ++i) {
                s[at(s.size() / 4, s.size())] = char('0' + rng() % 10);
            }
            break;
        case 4: {  // the split between table and memo file moved
            uint32_t n = uint32_t(rng() % s.size());
            for (int i = 0; i < 4; ++i) {
                s[size_t(i)] = char(n >> (8 * i));
            }
            break;
        }
        default: {  // a field descriptor's length or type byte
            size_t pos = 4 + 32 + 32 * (rng() % 3) + (rng() % 2 ? 16 : 11);
            if (pos < s.size()) {
                s[pos] = char(rng());
            }
            break;
        }
    }
    return s;
}

}  // namespace

TEST(FuzzReplay, SeedsAndTheirMutationsNeverCrash) {
    auto dir = testenv::sourcePath("engine/fuzz/table_corpus");
    std::vector<std::string> seeds;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        seeds.push_back(enginetest::readFile(e.path()));
    }
    ASSERT_GE(seeds.size(), 3u);
    std::mt19937 rng(7);
    for (const auto& seed : seeds) {
        EXPECT_EQ(feed(seed), 0);
        for (int i = 0; i < 1500; ++i) {
            std::string m = mutate(seed, rng);
            if (rng() % 3 == 0) {
                m = mutate(m, rng);
            }
            ASSERT_EQ(feed(m), 0);
        }
    }
}

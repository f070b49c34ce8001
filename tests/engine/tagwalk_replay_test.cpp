// The tag-walk fuzz target (engine/fuzz/tagwalk_fuzz.cpp) run over its seed corpus and over
// deterministic random patches of the records and of the index, in every build: a walk that
// meets a record twice over a whole index, or does not end, aborts the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int feed(const std::string& bytes) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// `n` patches: places in the records (and, with `index`, a third of them in the .MDX).
std::string patches(std::mt19937& rng, int n, bool index) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        unsigned place = rng() % 0x8000;
        if (index && rng() % 3 == 0) {
            place |= 0x8000;
        }
        s += char(place & 0xFF);
        s += char(place >> 8);
        s += char(rng() % 4 == 0 ? "0~* "[rng() % 4] : char(rng()));
    }
    return s;
}

}  // namespace

TEST(TagWalkReplay, SeedsAndRandomPatchesKeepWalksInStepAndBounded) {
    int seeds = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(testenv::sourcePath("engine/fuzz/tagwalk_corpus"))) {
        EXPECT_EQ(feed(enginetest::readFile(e.path())), 0) << e.path();
        ++seeds;
    }
    ASSERT_GE(seeds, 3);
    std::mt19937 rng(16);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(feed(patches(rng, 1 + int(rng() % 4), false)), 0);
    }
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(feed(patches(rng, 1 + int(rng() % 6), true)), 0);
    }
}

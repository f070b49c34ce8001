// gtest main for every test binary: sets up the per-process test directory first,
// so nothing a test does can reach a user's settings or files.
#include <gtest/gtest.h>

#include "tests/support/test_env.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testenv::testDir();
    return RUN_ALL_TESTS();
}

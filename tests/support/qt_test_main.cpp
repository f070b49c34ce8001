// gtest main for tests that need real Qt widgets: a QApplication on the offscreen
// platform, created after the per-process test directory is set up.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/test_env.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testenv::testDir();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Gives the test process a private directory tree and points the program's environment variables
 * into it. The first call of testDir() builds everything, so it has to come before code that reads
 * those variables; the other directory functions build on it.
 */
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>

namespace fs = std::filesystem;

namespace testenv {
namespace {

fs::path makeTestDir() {
    std::string tmpl = (fs::temp_directory_path() / "telvora-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, which is why the template is a writable string.
    if (!mkdtemp(tmpl.data()))
        std::abort();
    fs::path dir(tmpl);
    fs::create_directories(dir / "settings");
    fs::create_directories(dir / "home");
    setenv("TELVORA_SETTINGS_DIR", (dir / "settings").c_str(), 1);
    setenv("TELVORA_HOME", (dir / "home").c_str(), 1);
    // The instance registry (and Qt's runtime files) stay inside the test directory too.
    fs::create_directories(dir / "run");
    // The XDG rules want a runtime directory that only its owner can access.
    fs::permissions(dir / "run", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    fs::current_path(dir);
    return dir;
}

struct TestDirHolder {
    fs::path dir = makeTestDir();
    ~TestDirHolder() {
        if (!std::getenv("TELVORA_KEEP_TEST_DIR")) {
            std::error_code ec;
            // The error code form keeps a failed removal from throwing out of the destructor.
            fs::remove_all(dir, ec);
        }
    }
};

}  // namespace

const fs::path& testDir() {
    static TestDirHolder holder;
    return holder.dir;
}

fs::path caseDir() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test gtest has no current test, and the directory is then called "none".
    const fs::path dir =
        testDir() / (info ? std::string(info->test_suite_name()) + "." + info->name() : "none");
    fs::create_directories(dir);
    return dir;
}

fs::path settingsDir() {
    return testDir() / "settings";
}
fs::path homeDir() {
    return testDir() / "home";
}
fs::path buildPath(const std::string& name) {
    return fs::path(TELVORA_BUILD_DIR) / name;
}
fs::path sourcePath(const std::string& rel) {
    return fs::path(TELVORA_SOURCE_DIR) / rel;
}

}  // namespace testenv

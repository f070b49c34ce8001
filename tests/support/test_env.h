#pragma once
// Per-test-process environment: a fresh temporary directory that the process runs in,
// with TELVORA_SETTINGS_DIR and TELVORA_HOME pointing to folders inside it.
#include <filesystem>
#include <string>

namespace testenv {

/// The temporary directory of this test process (created by the test main, removed at exit).
const std::filesystem::path& testDir();

/// The running test's own directory, testDir()/<suite>.<test>, created on the first call.
/// The tests of one binary share one process and so testDir(): a test that makes files by
/// fixed names makes them here, so that running the whole binary equals running each test.
std::filesystem::path caseDir();

/// The settings directory (TVPX.INI lives here) and the program directory of this process.
std::filesystem::path settingsDir();
std::filesystem::path homeDir();

/// Path of a program built into the build tree, e.g. buildPath("tvdb").
std::filesystem::path buildPath(const std::string& name);

/// Path below the source tree, e.g. sourcePath("tests/engine/data").
std::filesystem::path sourcePath(const std::string& rel);

}  // namespace testenv

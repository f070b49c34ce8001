#pragma once
// What the import and export tests share: running a peer program, and reading a contact
// file back through an engine context of its own.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testenv {

struct RunResult {
    int exitCode = -1;
    std::string out;
};

/// Runs `command` through the shell; its standard output is returned, its errors go to ours.
RunResult Run(const std::string& command);
/// `s` quoted for the shell.
std::string ShellQuote(const std::string& s);
/// Writes `bytes` to `path` as they are.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& path);

/// One record as field name -> text with trailing blanks cut (MEMO: the note text).
using Record = std::map<std::string, std::string>;

/// The live records of `path` in record-number order (deleted ones left out).
std::vector<Record> ReadRecords(const std::filesystem::path& path);

/// Debian's Python, where python3-vobject is installed.
inline constexpr const char* kPython = "/usr/bin/python3";

}  // namespace testenv

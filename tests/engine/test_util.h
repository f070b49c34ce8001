#pragma once
// Small helpers for the engine tests: files, running programs, a standard test table.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/dbengine.h"

namespace enginetest {

/// Result of running a program through the shell.
struct RunResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

/// Runs `command` with /bin/sh, feeding `input` to its standard input.
RunResult run(const std::string& command, const std::string& input = "");

/// Quotes a text for the shell.
std::string shellQuote(const std::string& s);

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& bytes);

/// A path in this test process's directory (unique per call of `name`).
std::filesystem::path tempPath(const std::string& name);

/// `s` without its trailing blanks (dBase pads character fields with them).
std::string trimmed(const char* s);
/// The text of field `field` of the current record, without trailing blanks.
std::string fieldText(db::Data4* d, const char* field);

/// The fields of the tests' standard table: NAME C20, SEQ N8, PRICE N10.2, BORN D, OK L,
/// NOTE M. Terminated by a null name.
const db::Field4Info* standardFields();

/// Creates a table with the standard fields and `n` records ("name1".."nameN", SEQ i, memo
/// "note i" on every odd record); closes it. Returns its path.
std::filesystem::path makeStandardTable(const std::string& name, int n);

/// One record of a standard table as the file holds it: NAME without trailing blanks, and
/// the deleted flag.
struct FileRecord {
    std::string name;
    bool deleted = false;
    bool operator==(const FileRecord&) const = default;
};
void PrintTo(const FileRecord& r, std::ostream* os);

/// Every record of a standard table, read from the file's bytes without the engine (header
/// count, header and record lengths; NAME is the first field, after the deleted flag).
std::vector<FileRecord> fileRecords(const std::filesystem::path& path);

}  // namespace enginetest

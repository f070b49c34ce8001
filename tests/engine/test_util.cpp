/*
 * Supplies the engine tests with ready-made tables, raw file access and a way to run command-line
 * tools. Tables are built through the engine itself and closed before their path is returned,
 * while the record reader decodes the file's bytes on its own, so a test can compare the two
 * views. Files go into the test directory, and the command runner passes input and output through
 * files there as well.
 */
#include "tests/engine/test_util.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/byte_order.h"
#include "tests/support/test_env.h"

namespace enginetest {

std::string trimmed(const char* s) {
    std::string t(s);
    // For a text of blanks only the search gives npos, and adding 1 wraps it to 0, so everything
    // is erased.
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

std::string fieldText(db::Data4* d, const char* field) {
    return trimmed(db::F4STR(db::D4FIELD(d, field)));
}

std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            // A quote cannot be escaped inside single quotes, so the text is closed, an escaped
            // quote added and the text opened again: it's becomes 'it'\''s'.
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

RunResult run(const std::string& command, const std::string& input) {
    static int counter = 0;
    auto base =
        testenv::testDir() / ("run" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    writeFile(base.string() + ".in", input);
    // The parentheses make the redirections cover the whole command, even when it is a pipeline or
    // a list.
    std::string full = "(" + command + ") < " + shellQuote(base.string() + ".in") + " > " +
                       shellQuote(base.string() + ".out") + " 2> " +
                       shellQuote(base.string() + ".err");
    int status = std::system(full.c_str());
    RunResult r;
    // A status that is not a normal exit becomes -1, which no exit code can equal.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(base.string() + ".out");
    r.err = readFile(base.string() + ".err");
    return r;
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::filesystem::path tempPath(const std::string& name) {
    return testenv::testDir() / name;
}

const db::Field4Info* standardFields() {
    static const db::Field4Info fields[] = {
        {"NAME", 'C', 20, 0}, {"SEQ", 'N', 8, 0},   {"PRICE", 'N', 10, 2}, {"BORN", 'D', 8, 0},
        {"OK", 'L', 1, 0},    {"NOTE", 'M', 10, 0}, {nullptr, 0, 0, 0}};
    return fields;
}

std::filesystem::path makeStandardTable(const std::string& name, int n) {
    auto path = tempPath(name);
    db::Code4 c4;
    c4.safety = 0;
    db::Data4* d = db::D4CREATE(c4, path.string(), standardFields(), nullptr);
    if (!d) {
        // Throws because the gtest ASSERT macros work only in functions that return void.
        throw std::runtime_error(std::string("create failed: ") + db::E4TEXT(c4));
    }
    for (int i = 1; i <= n; ++i) {
        db::D4APPEND_START(d, 0);
        db::D4BLANK(d);
        db::F4ASSIGN(db::D4FIELD(d, "NAME"), ("name" + std::to_string(i)).c_str());
        db::F4ASSIGN_LONG(db::D4FIELD(d, "SEQ"), i);
        db::F4ASSIGN(db::D4FIELD(d, "PRICE"), "12.50");
        db::F4ASSIGN(db::D4FIELD(d, "BORN"), "19991231");
        db::F4ASSIGN(db::D4FIELD(d, "OK"), i % 2 ? "T" : "F");
        if (i % 2) {
            db::F4MEMO_ASSIGN(db::D4FIELD(d, "NOTE"), ("note " + std::to_string(i)).c_str());
        }
        if (db::D4APPEND(d) != 0) {
            throw std::runtime_error(std::string("append failed: ") + db::E4TEXT(c4));
        }
    }
    db::D4CLOSE(d);
    return path;
}

void PrintTo(const FileRecord& r, std::ostream* os) {
    *os << '"' << r.name << '"' << (r.deleted ? " deleted" : "");
}

std::vector<FileRecord> fileRecords(const std::filesystem::path& path) {
    const std::string bytes = readFile(path);
    const long count = long(db::getLe32(bytes.data() + 4));
    const size_t headerLength = db::getLe16(bytes.data() + 8);
    const size_t width = db::getLe16(bytes.data() + 10);
    std::vector<FileRecord> records;
    for (long i = 0; i < count; ++i) {
        // The name is read as 20 bytes after the deletion flag, so the table's first field must be
        // at least that wide. With a 225-byte header and 58-byte records, index 2 starts at 341.
        const char* rec = bytes.data() + headerLength + size_t(i) * width;
        records.push_back({trimmed(std::string(rec + 1, 20).c_str()), rec[0] == '*'});
    }
    return records;
}

}  // namespace enginetest

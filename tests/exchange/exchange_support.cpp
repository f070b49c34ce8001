/*
 * Runs shell commands and captures what they print, moves whole files in and out as raw bytes, and
 * turns a contact table into maps of field name to text. The table is read through a read-only
 * engine context opened and closed within the call, so a test compares what the file holds, not
 * what the program keeps in memory. A table that cannot be opened gives an empty list.
 */
#include "tests/exchange/exchange_support.h"

#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/dbengine.h"

namespace testenv {

RunResult Run(const std::string& command) {
    RunResult r;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int status = ::pclose(p);
    // A command ended by a signal has no exit code and counts as -1, like one popen could not
    // start.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    // A quote inside closes the string, adds an escaped quote and opens it again: a'b becomes
    // 'a'\''b'.
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<Record> ReadRecords(const std::filesystem::path& path) {
    std::vector<Record> out;
    db::Code4 c4;
    db::D4INIT(c4);
    c4.readOnly = 1;
    db::Data4* d = db::D4OPEN(c4, path.string());
    if (d) {
        const long n = db::D4RECCOUNT(d);
        for (long r = 1; r <= n; ++r) {
            if (db::D4GO(d, r) != 0 || db::D4DELETED(d))
                continue;
            Record rec;
            for (int j = 1; j <= db::D4NUM_FIELDS(d); ++j) {
                db::Field4* f = db::D4FIELD_J(d, j);
                std::string v = db::F4TYPE(f) == 'M' ? db::F4MEMO_STR(f) : db::F4STR(f);
                // In an all-blank field the search gives npos, and npos + 1 wraps to 0, so the
                // whole text is cut.
                if (db::F4TYPE(f) != 'M')
                    v.erase(v.find_last_not_of(' ') + 1);
                rec[db::F4NAME(f)] = v;
            }
            out.push_back(rec);
        }
    }
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
    return out;
}

}  // namespace testenv

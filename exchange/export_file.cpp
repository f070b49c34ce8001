/*
 * Finds the files that belong to a table, tells whether a path is one of a set of files, and
 * writes text exports through a buffered output file. ExportText drives the export: it pulls each
 * contact into the caller's record, makes a row of views from it, appends the line straight into
 * the TextOut buffer and lets an empty write decide whether to flush. A write error sticks in
 * TextOut until the next open, so it comes back from the loop or from the final close.
 */
#include "exchange/export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/dbengine.h"

namespace tv::exchange {
namespace fs = std::filesystem;

namespace {

bool sameLetters(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

constexpr size_t kOutBuffer = 1u << 20;

}  // namespace

std::vector<std::string> TableFiles(const std::string& tablePath) {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path table(tablePath);
    if (fs::exists(table, ec))
        out.push_back(tablePath);
    const fs::path dir = table.has_parent_path() ? table.parent_path() : fs::path(".");
    const std::string stem = table.stem().string();
    // With an error code passed in, a folder that cannot be opened gives an end iterator, so the
    // loop is skipped instead of throwing.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const fs::path& p = entry.path();
        const std::string ext = p.extension().string();
        if (sameLetters(p.stem().string(), stem) &&
            (sameLetters(ext, ".mdx") || sameLetters(ext, ".dbt")))
            out.push_back(p.string());
    }
    return out;
}

bool IsOneOf(const std::string& target, const std::vector<std::string>& files) {
    std::error_code ec;
    for (const std::string& f : files)
        if (fs::equivalent(target, f, ec))
            return true;
    return false;
}

TextOut::~TextOut() {
    if (fd_ >= 0)
        ::close(fd_);
}

int TextOut::open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    buf_.clear();
    // The size is checked only after a whole line is in, so the buffer can pass kOutBuffer: 1719
    // fixed lines of 610 bytes make 1,048,590 against 1,048,576. The spare 4096 bytes take that
    // overrun without a reallocation.
    buf_.reserve(kOutBuffer + 4096);
    failed_ = false;
    return fd_ >= 0 ? 0 : db::e4create;
}

int TextOut::drain() {
    size_t done = 0;
    while (!failed_ && done < buf_.size()) {
        // One call may take only part of the data, so done moves on by what was accepted and the
        // rest goes out in the next round.
        ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failed_ = true;
        else
            done += size_t(n);
    }
    buf_.clear();
    return failed_ ? db::e4write : 0;
}

int TextOut::write(std::string_view bytes) {
    if (failed_ || fd_ < 0)
        return db::e4write;
    buf_.append(bytes);
    return buf_.size() >= kOutBuffer ? drain() : 0;
}

int TextOut::close() {
    if (fd_ < 0)
        return db::e4write;
    int rc = drain();
    if (::close(fd_) != 0)
        rc = db::e4write;
    // Keeps the destructor from closing the same descriptor number a second time.
    fd_ = -1;
    return rc;
}

int ExportText(ExportLayout layout, const std::string& path, const NextContact& next,
               ContactRecord& rec, const DialTexts& dial,
               const std::function<void(long long)>& progress, long long& count) {
    count = 0;
    TextOut out;
    if (out.open(path) != 0)
        return db::e4create;
    const bool fixed = layout == ExportLayout::FixedLength;
    int rc = 0;
    if (fixed)
        rec = ContactRecord{};
    while (rc == 0 && next(rec)) {
        ++count;
        if (progress)
            progress(count);
        const ExportRow row = MakeExportRow(rec, dial);
        if (fixed)
            AppendFixedLine(out.buffer(), row);
        else
            AppendDelimitedLine(out.buffer(), row);
        rc = out.write({});
        if (fixed)
            rec = ContactRecord{};
    }
    // Runs after a failed write too, but the loop's own code is the one returned.
    int closed = out.close();
    return rc != 0 ? rc : closed;
}

}  // namespace tv::exchange

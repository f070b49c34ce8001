#pragma once
// Reads a text file line by line, each line whole however long it is. Line ends are LF or
// CR LF. Only the first kMaxLineBytes of a line are kept; the rest up to its line end is
// read and dropped, so a long line never spills into the next one.

#include <cstdio>
#include <string>
#include <vector>

namespace tv::exchange {

inline constexpr size_t kMaxLineBytes = 64 * 1024;

class LineReader {
  public:
    /// Opens `path` for reading. ok() tells whether that worked.
    explicit LineReader(const std::string& path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool ok() const { return file_ != nullptr; }
    /// True after a read error (as opposed to the end of the file).
    bool failed() const { return failed_; }

    /// The next line: `content` without its line end and cut at its first NUL (at most
    /// kMaxLineBytes), `terminated` true when a line end followed the content before any NUL.
    /// A UTF-8 byte order mark at the very start of the file is dropped. False at the end of
    /// the file (or after a read error).
    bool next(std::string& content, bool& terminated);

    /// Bytes of the file consumed so far.
    long long offset() const { return offset_; }

  private:
    bool fill();

    std::FILE* file_ = nullptr;
    std::vector<char> buf_;
    size_t begin_ = 0, end_ = 0;
    long long offset_ = 0;
    bool failed_ = false;
    bool atStart_ = true;
};

}  // namespace tv::exchange

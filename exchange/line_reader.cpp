#include "exchange/line_reader.h"

#include <cstring>

namespace tv::exchange {

LineReader::LineReader(const std::string& path)
    : file_(std::fopen(path.c_str(), "rb")), buf_(256 * 1024) {}

LineReader::~LineReader() {
    if (file_)
        std::fclose(file_);
}

bool LineReader::fill() {
    if (!file_)
        return false;
    size_t n = std::fread(buf_.data(), 1, buf_.size(), file_);
    if (n == 0 && std::ferror(file_))
        failed_ = true;
    begin_ = 0;
    end_ = n;
    return n > 0;
}

bool LineReader::next(std::string& content, bool& terminated) {
    content.clear();
    terminated = false;
    if (begin_ == end_ && !fill())
        return false;
    if (atStart_) {
        atStart_ = false;
        // The mark may straddle a buffer refill only in a file shorter than it.
        if (end_ - begin_ >= 3 && std::memcmp(buf_.data() + begin_, "\xEF\xBB\xBF", 3) == 0) {
            begin_ += 3;
            offset_ += 3;
        }
    }
    bool sawNul = false;  // a NUL ended the kept text
    bool full = false;    // the length limit ended it
    bool crLast = false;  // the last byte read before the line end was CR
    while (true) {
        if (begin_ == end_ && !fill())
            break;  // end of file without a line end
        const char* start = buf_.data() + begin_;
        const size_t avail = end_ - begin_;
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', avail));
        const size_t take = lf ? size_t(lf - start) : avail;
        if (take > 0)
            crLast = start[take - 1] == '\r';
        if (!sawNul && !full) {
            const char* nul = static_cast<const char*>(std::memchr(start, '\0', take));
            size_t keep = nul ? size_t(nul - start) : take;
            if (content.size() + keep > kMaxLineBytes) {
                keep = kMaxLineBytes - content.size();
                full = true;
            }
            content.append(start, keep);
            sawNul = nul != nullptr && !full;
        }
        begin_ += take;
        offset_ += static_cast<long long>(take);
        if (lf) {
            ++begin_;
            ++offset_;
            terminated = !sawNul;
            break;
        }
    }
    // CR LF is one line end: the CR goes when it is the last kept byte.
    if (terminated && crLast && !full && !content.empty() && content.back() == '\r')
        content.pop_back();
    return true;
}

}  // namespace tv::exchange

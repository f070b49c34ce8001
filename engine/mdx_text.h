#pragma once
// Small text and date helpers shared by the .MDX reader and the bulk builder.
#include <cstddef>
#include <ctime>
#include <string>

namespace db::mdx {

/// The NUL-terminated text at p, at most max bytes.
inline std::string cString(const char* p, size_t max) {
    size_t n = 0;
    while (n < max && p[n] != 0) {
        ++n;
    }
    return std::string(p, n);
}

/// Today as dBase writes a header date: years since 1900, month, day.
inline void putDate(char* p) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    p[0] = static_cast<char>(tm.tm_year);
    p[1] = static_cast<char>(tm.tm_mon + 1);
    p[2] = static_cast<char>(tm.tm_mday);
}

}  // namespace db::mdx

#pragma once
// Small text and date helpers shared by the .MDX reader and the bulk builder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/dbf_header.h"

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
    uint8_t date[3];
    localToday(date);  // (every change stamps it: worked out once a day)
    std::memcpy(p, date, 3);
}

}  // namespace db::mdx

#pragma once
// Scans and conversions of the bytes of a row's columns, sixteen bytes at a time. They read
// (and PutAnsiChunked writes) up to kRowBytesSlack bytes (characters) past the end of the
// range they are given: callers keep that much room behind it. Bytes read there do not
// change the result; characters written there are garbage for the caller to overwrite.
// Inline: the row builder runs them for every field of every row.

#include <QChar>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/ansi_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace listview {

inline constexpr int kRowBytesSlack = 64;

/// The character of each byte of Windows-1252, made from the code page's mapping.
inline constexpr std::array<char16_t, 256> kAnsiChars = [] {
    std::array<char16_t, 256> chars{};
    for (int b = 0; b < 256; ++b)
        chars[static_cast<std::size_t>(b)] = ansi::CharOf(static_cast<unsigned char>(b));
    return chars;
}();

namespace detail {

// Bit i set when byte i of the 16 at `p` is a blank (`blanks`) or NUL (`nuls`).
struct Masks {
    uint32_t blanks;
    uint32_t nuls;
};
inline Masks MasksOf16(const char* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return {static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))),
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())))};
#else
    Masks m{0, 0};
    for (int i = 0; i < 16; ++i) {
        m.blanks |= static_cast<uint32_t>(p[i] == ' ') << i;
        m.nuls |= static_cast<uint32_t>(p[i] == '\0') << i;
    }
    return m;
#endif
}

// The characters of the 16 bytes at `p` at `out`; returns a mask of the bytes 0x80-0x9F,
// whose characters are not their numbers (the caller puts those from the table).
inline uint32_t Widen16(QChar* out, const char* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
    const __m128i top = _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xE0)));
    return static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(top, _mm_set1_epi8(static_cast<char>(0x80)))));
#else
    uint32_t high = 0;
    for (int i = 0; i < 16; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        out[i] = QChar(b);
        high |= static_cast<uint32_t>((b & 0xE0) == 0x80) << i;
    }
    return high;
#endif
}

}  // namespace detail

/// Length of the text `bytes[0, length)` shows: up to the first NUL, without the blanks
/// that end it.
inline int ShownLength(const char* bytes, int length) {
    if (length > 64) {
        int n = length;
        if (const void* nul = std::memchr(bytes, 0, static_cast<size_t>(n)))
            n = static_cast<int>(static_cast<const char*>(nul) - bytes);
        while (n > 0 && bytes[n - 1] == ' ')
            --n;
        return n;
    }
    // Only the sixteens the range reaches: a field is as long in every record, so these
    // tests go the same way row after row.
    uint64_t blanks = 0, nuls = 0;
    for (int c = 0; 16 * c < length; ++c) {
        const detail::Masks m = detail::MasksOf16(bytes + 16 * c);
        blanks |= static_cast<uint64_t>(m.blanks) << (16 * c);
        nuls |= static_cast<uint64_t>(m.nuls) << (16 * c);
    }
    const uint64_t inside = length == 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
    uint64_t shown = ~blanks & inside;
    if (const uint64_t n = nuls & inside)
        shown &= (n & (~n + 1)) - 1;  // the bytes before the first NUL
    return 64 - std::countl_zero(shown);
}

/// Writes the characters of `bytes[0, length)` at `out` and returns out + length.
inline QChar* PutAnsiChunked(QChar* out, const char* bytes, int length) {
    for (int i = 0; i < length; i += 16) {
        uint32_t high = detail::Widen16(out + i, bytes + i);
        while (high != 0) {
            const int j = std::countr_zero(high);
            high &= high - 1;
            out[i + j] = QChar(kAnsiChars[static_cast<unsigned char>(bytes[i + j])]);
        }
    }
    return out + length;
}

}  // namespace listview

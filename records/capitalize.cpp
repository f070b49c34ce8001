/*
 * Words are capitalised byte by byte, in place and without changing the length. The walk lowers
 * each character, and at white space it jumps to the next word and raises its first letter. Two
 * case functions do the mapping by a fixed offset of 0x20 where the code page allows it and by a
 * pair table elsewhere.
 */
#include "records/capitalize.h"

#include <cstring>

namespace tv {

namespace {

// Capital/small pairs of the code page outside A-Z and the block À-þ.
constexpr unsigned char kPairs[][2] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};

bool IsWhite(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

unsigned char AnsiUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    // 0xF7 is the division sign, and 0xFF lies outside the range because its capital is 0x9F,
    // found in the table.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    for (const auto& p : kPairs)
        if (c == p[1])
            return p[0];
    return c;
}

unsigned char AnsiLower(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 0x20);
    // The range stops before 0xDF (ß), which the offset would turn into ÿ.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 0x20);
    for (const auto& p : kPairs)
        if (c == p[0])
            return p[1];
    return c;
}

void CapitalizeWords(char* text, std::size_t length) {
    auto at = [text](std::size_t i) -> unsigned char {
        return static_cast<unsigned char>(text[i]);
    };
    auto put = [text](std::size_t i, unsigned char c) { text[i] = static_cast<char>(c); };
    for (std::size_t i = 0; i < length; ++i) {
        put(i, AnsiLower(at(i)));
        if (!IsWhite(at(i)))
            continue;
        std::size_t next = i + 1;
        while (next < length && IsWhite(at(next)))
            ++next;
        if (next < length)
            put(next, AnsiUpper(at(next)));
        // The loop's own increment steps past the capital, which would otherwise be lowered again.
        // "aNN  LEE" becomes "ann  Lee" here, and the first letter is raised last.
        i = next;  // the walk goes on after the capital
    }
    if (length > 0)
        put(0, AnsiUpper(at(0)));
}

char* CapitalizeWords(char* text) {
    if (text)
        CapitalizeWords(text, std::strlen(text));
    return text;
}

}  // namespace tv

/*
 * Tells whether bytes are UTF-8 and translates text between UTF-8 and Windows-1252. One strict
 * decoder serves both the validity test and the converter, so text that passed the test can lose
 * only the characters the code page lacks. The way back needs no validity test, because each
 * single byte maps to one character.
 */
#include "exchange/code_page_text.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ansi_text.h"

namespace tv::exchange {
namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length (0 when invalid) and the code point.
size_t decodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    size_t n;
    // The smallest code point that needs this many bytes. A smaller result is an overlong form and
    // is refused below: C0 80 decodes to 0, which is under 0x80.
    char32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to s[i + n - 1].
    if (i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// The Windows-1252 byte of code point `cp`, or -1 when the code page has none.
int codePageByte(char32_t cp) {
    // These code points equal their byte values. Only 0x80-0x9F differ and need the search: the
    // euro sign U+20AC is found at k = 0 and gives byte 0x80.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (int k = 0; k < 32; ++k) {
        const char16_t mapped = ansi::CharOf(static_cast<unsigned char>(0x80 + k));
        if (mapped == cp)
            return 0x80 + k;
    }
    return -1;
}

bool asciiOnly(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        // Plain ASCII runs are the common case: step over them eight bytes at a time.
        while (i + 8 <= bytes.size()) {
            unsigned long long w;
            std::memcpy(&w, bytes.data() + i, 8);
            // A set top bit in any of the eight bytes means non-ASCII. The decoder then takes one
            // sequence, and the outer loop comes back to this fast path.
            if (w & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= bytes.size())
            break;
        char32_t cp;
        size_t n = decodeUtf8(bytes, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

bool FileIsUtf8(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<char> buf(1 << 20);
    std::string carry;  // an incomplete sequence at the end of the last block
    bool valid = true;
    while (valid) {
        size_t n = std::fread(buf.data(), 1, buf.size(), f);
        if (n == 0) {
            // What was held back is judged here: a complete C3 A9 passes, a lone C3 fails. An
            // empty file has an empty carry and counts as valid.
            valid = !std::ferror(f) && IsUtf8(carry);
            break;
        }
        std::string_view block(buf.data(), n);
        // Keep back the bytes of a sequence the block may cut (at most 3).
        size_t cut = n;
        // Looks for the last lead byte and holds back everything from it on, even a complete
        // sequence. A block ending in E2 82 finds E2 at k = 2, so both bytes wait for the next
        // block. Three steps are enough: a lead byte further back already has all its bytes in the
        // block.
        for (size_t k = 1; k <= 3 && k <= n; ++k) {
            unsigned char c = static_cast<unsigned char>(block[n - k]);
            if ((c & 0xC0) == 0xC0) {
                cut = n - k;
                break;
            }
            if ((c & 0x80) == 0)
                break;
        }
        std::string joined = carry;
        joined.append(block.substr(0, cut));
        valid = IsUtf8(joined);
        carry.assign(block.substr(cut));
    }
    std::fclose(f);
    return valid;
}

void CodePageConverter::convert(std::string_view in, std::string& out) {
    if (!utf8_ || asciiOnly(in)) {
        out.assign(in);
        return;
    }
    out.clear();
    size_t i = 0;
    while (i < in.size()) {
        char32_t cp;
        size_t n = decodeUtf8(in, i, cp);
        int byte = n ? codePageByte(cp) : -1;
        if (byte < 0) {
            out.push_back('?');
            ++replaced_;
        } else {
            out.push_back(static_cast<char>(byte));
        }
        // An invalid sequence costs one byte only, so decoding resumes at the very next byte and
        // each bad byte gives its own "?".
        i += n ? n : 1;
    }
}

std::string Utf8FromCodePage(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        char16_t ch = ansi::CharOf(static_cast<unsigned char>(c));
        if (ch < 0x80) {
            out.push_back(static_cast<char>(ch));
        } else if (ch < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
            out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        } else {
            // Byte 0x80 is U+20AC and comes out as E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
            out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        }
    }
    return out;
}

}  // namespace tv::exchange

// Code page conversions through iconv.
#include "engine/code_page.h"

#include <iconv.h>

#include <cerrno>

namespace db {

// The answer is a string literal, never null, so callers can hand it straight to iconv_open and
// need not free it.
const char* codePageName(uint8_t ld) {
    switch (ld) {
        case 0x01:
            return "CP437";
        case 0x02:
            return "CP850";
        case 0x64:
            return "CP852";
        case 0x65:
            return "CP866";
        case 0x66:
            return "CP865";
        case 0x67:
            return "CP861";
        case 0x6A:
            return "CP737";
        case 0x6B:
            return "CP857";
        case 0x26:
            return "CP866";
        case 0x37:
            return "CP850";
        case 0xC8:
            return "CP1250";
        case 0xC9:
            return "CP1251";
        case 0xCA:
            return "CP1254";
        case 0xCB:
            return "CP1253";
        case 0x7D:
            return "CP1255";
        case 0x7E:
            return "CP1256";
        default:
            return "CP1252";  // 0x03, 0x57, 0x58, 0x59 and unknown bytes
    }
}

namespace {

// Closes the descriptor on each way out of convert(). iconv_open reports failure as iconv_t(-1),
// which must not be passed to iconv_close.
struct Converter {
    iconv_t cd;
    explicit Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != iconv_t(-1)) {
            iconv_close(cd);
        }
    }
};

/// Runs iconv over `in`; on an input byte it cannot convert, appends `bad` and skips one byte
/// (skipUtf8: the whole UTF-8 sequence). Returns false when the input ends mid-sequence.
bool convert(const char* to, const char* from, const std::string& in, std::string& out,
             const char* bad, bool skipUtf8, bool& invalid) {
    out.clear();
    invalid = false;
    Converter c(to, from);
    // When iconv does not offer this pair of code pages, the bytes pass through unchanged and the
    // call counts as a success.
    if (c.cd == iconv_t(-1)) {
        out = in;
        return true;
    }
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(c.cd, &src, &srcLeft, &dst, &dstLeft);
        // iconv moves src, srcLeft and dst forward even when it stops with an error, so what it
        // converted before the stop is kept here, ahead of any replacement text.
        out.append(buf, size_t(dst - buf));
        if (r != size_t(-1)) {
            continue;
        }
        // Only buf was full. Its contents are already in `out`, so the next round continues at src
        // with an empty buffer.
        if (errno == E2BIG) {
            continue;
        }
        if (errno == EILSEQ || errno == EINVAL) {
            size_t skip = 1;
            if (skipUtf8) {
                unsigned char lead = static_cast<unsigned char>(*src);
                bool validLead = lead >= 0xC2 && lead <= 0xF4;
                // The lead byte gives the sequence length, so one character becomes one
                // replacement: the euro sign, E2 82 AC, has lead E2 and skips 3 bytes, leaving a
                // single "?" in CP437. Skipping one byte would make the next round start on a
                // continuation byte and report valid input as invalid.
                skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                // A stray continuation byte or a sequence cut off by the end of the input is
                // refused. Testing the length here also keeps the loop below from reading past the
                // input.
                if (!validLead || skip > srcLeft) {
                    invalid = true;
                    skip = 1;
                } else {
                    for (size_t i = 1; i < skip; ++i) {
                        if ((static_cast<unsigned char>(src[i]) & 0xC0) != 0x80) {
                            invalid = true;
                        }
                    }
                }
                if (invalid) {
                    return false;
                }
            }
            out += bad;
            src += skip;
            srcLeft -= skip;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace

std::string toUtf8(const std::string& bytes, uint8_t ld) {
    std::string out;
    bool invalid;
    // The code pages named above use one byte per character, so skipping a single byte after a
    // failure stays in step with the text. The replacement is U+FFFD in UTF-8.
    convert("UTF-8", codePageName(ld), bytes, out, "\xEF\xBF\xBD", false, invalid);
    return out;
}

bool fromUtf8(const std::string& utf8, uint8_t ld, std::string& out) {
    bool invalid = false;
    bool ok = convert(codePageName(ld), "UTF-8", utf8, out, "?", true, invalid);
    return ok && !invalid;
}

}  // namespace db

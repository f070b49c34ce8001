// The row builder's sixteen-at-a-time scans and conversions (listview/row_bytes.h) on ranges
// around the 16-byte steps. This file is built twice: as the compiler targets this machine
// (SSE2 on x86-64), and with __SSE2__ taken away, which compiles the byte-by-byte path other
// machines build. Both must give the answers of a plain reading, whatever lies behind the
// range. It links nothing that holds the other path's copies of the inline functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listview/row_bytes.h"
#include "platform/ansi_text.h"

#if defined(TELVORA_ROW_BYTES_WITHOUT_SSE2) && defined(__SSE2__)
#error "this build is for the path without SSE2, but __SSE2__ is defined"
#endif

namespace {

const int kLengths[] = {0, 1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 49, 63, 64, 65, 80, 127};

// What lies behind the range: it must not change any answer.
const std::string kBehind[] = {std::string(listview::kRowBytesSlack, 'z'),
                               std::string(listview::kRowBytesSlack, ' '),
                               std::string(listview::kRowBytesSlack, '\0')};

// A range of `length` bytes and the length of the text it shows.
struct Range {
    std::string bytes;
    int shown;
};

struct Pattern {
    const char* what;
    Range (*make)(int length);
};

const Pattern kPatterns[] = {
    {"text up to a character at the last byte",
     [](int n) {
         return Range{std::string(n > 0 ? n - 1 : 0, 'a') + (n > 0 ? "Q" : ""), n};
     }},
    {"a blank at the last byte only",
     [](int n) {
         return Range{n > 0 ? std::string(n - 1, 'a') + ' ' : "", n > 0 ? n - 1 : 0};
     }},
    {"a NUL at the last byte",
     [](int n) {
         return Range{n > 0 ? std::string(n - 1, 'b') + '\0' : "", n > 0 ? n - 1 : 0};
     }},
    {"a NUL at the first byte, text after it",
     [](int n) {
         return Range{n > 0 ? '\0' + std::string(n - 1, 'c') : "", 0};
     }},
    {"one character, then blanks",
     [](int n) {
         return Range{n > 0 ? 'd' + std::string(n - 1, ' ') : "", n > 0 ? 1 : 0};
     }},
    {"blanks only",
     [](int n) {
         return Range{std::string(n, ' '), 0};
     }},
    {"blanks before a NUL in the middle, text after it",
     [](int n) {
         std::string b(n, 'e');
         const int nul = n / 2;
         for (int i = nul - 3; i < nul; ++i)
             if (i >= 0)
                 b[static_cast<std::size_t>(i)] = ' ';
         if (n > 0)
             b[static_cast<std::size_t>(nul)] = '\0';
         return Range{b, n > 0 ? std::max(nul - 3, 0) : 0};
     }},
    {"bytes 0x80-0x9F and 0xA0 (no blanks) at the step edges",
     [](int n) {
         std::string b(n, 'f');
         for (int i : {0, 15, 16, 31, 32, n - 1})
             if (i >= 0 && i < n)
                 b[static_cast<std::size_t>(i)] = static_cast<char>(0x80 + (i % 32));
         if (n > 2)
             b[static_cast<std::size_t>(n - 2)] = '\xa0';
         return Range{b, n};
     }},
};

// The shown length as a reader takes it byte by byte: up to the first NUL, less the blanks
// that end it.
int PlainShownLength(const std::string& bytes) {
    std::string s = bytes.substr(0, bytes.find('\0'));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return static_cast<int>(s.size());
}

}  // namespace

TEST(RowBytesPathTest, ShownLengthsAroundTheSixteenByteSteps) {
    for (const Pattern& p : kPatterns) {
        for (int length : kLengths) {
            const Range r = p.make(length);
            ASSERT_EQ(static_cast<int>(r.bytes.size()), length) << p.what;
            ASSERT_EQ(PlainShownLength(r.bytes), r.shown) << p.what << ", " << length;
            for (const std::string& behind : kBehind) {
                const std::string buffer = r.bytes + behind;
                EXPECT_EQ(listview::ShownLength(buffer.data(), length), r.shown)
                    << p.what << ", length " << length << ", behind it "
                    << static_cast<int>(behind[0]);
            }
        }
    }
}

TEST(RowBytesPathTest, CharactersAroundTheSixteenByteSteps) {
    for (const Pattern& p : kPatterns) {
        for (int length : kLengths) {
            const std::string buffer = p.make(length).bytes + kBehind[0];
            std::vector<QChar> out(static_cast<std::size_t>(length + listview::kRowBytesSlack),
                                   QChar(u'#'));
            const QChar* end = listview::PutAnsiChunked(out.data(), buffer.data(), length);
            ASSERT_EQ(end - out.data(), length) << p.what;
            for (int i = 0; i < length; ++i) {
                const auto b = static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
                ASSERT_EQ(out[static_cast<std::size_t>(i)].unicode(), ansi::CharOf(b))
                    << p.what << ", length " << length << ", byte " << i;
            }
        }
    }
    // The code page's own characters at both ends of 0x80-0x9F, and a code it leaves
    // undefined, in the last lane of a step.
    const std::string buffer = std::string(15, 'x') + "\x80" + std::string(15, 'y') + "\x9f" +
                               std::string(15, 'z') + "\x81" + kBehind[0];
    std::vector<QChar> out(48 + listview::kRowBytesSlack);
    listview::PutAnsiChunked(out.data(), buffer.data(), 48);
    EXPECT_EQ(out[15].unicode(), 0x20AC);
    EXPECT_EQ(out[31].unicode(), 0x0178);
    EXPECT_EQ(out[47].unicode(), 0x0081);
    EXPECT_EQ(out[14].unicode(), u'x');
}

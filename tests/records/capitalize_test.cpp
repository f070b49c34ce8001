// CapitalizeWords and the Windows-1252 case pairs it uses.
#include <gtest/gtest.h>

#include <string>

#include "records/capitalize.h"

namespace {

struct CapCase {
    const char* in;
    const char* out;
};

class CapitalizeWordsTable : public ::testing::TestWithParam<CapCase> {};

TEST_P(CapitalizeWordsTable, RewritesInPlace) {
    std::string text = GetParam().in;
    EXPECT_EQ(tv::CapitalizeWords(text.data()), text.data());
    EXPECT_EQ(text, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CapitalizeWordsTable,
    ::testing::Values(CapCase{"NEW YORK", "New York"}, CapCase{"new york", "New York"},
                      CapCase{"mary ann", "Mary Ann"}, CapCase{"jean-paul", "Jean-paul"},
                      CapCase{"o'brien", "O'brien"}, CapCase{"", ""}, CapCase{"x", "X"},
                      CapCase{"   ", "   "}, CapCase{"  lead", "  Lead"},
                      CapCase{"a\tb\nc\vd\fe\rf", "A\tB\nC\vD\fE\rF"},
                      CapCase{"two  spaces", "Two  Spaces"}, CapCase{"end ", "End "},
                      CapCase{"12 main STREET", "12 Main Street"},
                      // Windows-1252: À..Þ pair with à..þ
                      CapCase{"\xC9MILE \xE9mile", "\xC9mile \xC9mile"},
                      CapCase{"\xE0\xC0\xDE \xFE", "\xC0\xE0\xFE \xDE"},
                      // × and ÷ are not letters; ß and µ have no capital and stay
                      CapCase{"\xD7 \xF7 \xDF \xB5", "\xD7 \xF7 \xDF \xB5"},
                      CapCase{"stra\xDF"
                              "E",
                              "Stra\xDF"
                              "e"},
                      // Š/š, Œ/œ, Ž/ž, Ÿ/ÿ
                      CapCase{"\x9A\x8A \x9C\x8C \x9E\x8E \xFF\x9F",
                              "\x8A\x9A \x8C\x9C \x8E\x9E \x9F\xFF"},
                      // other high codes (euro, quotes, NBSP) are not letters and not white
                      CapCase{"\x80uro \x93quoted\x94 a\xA0"
                              "b",
                              "\x80uro \x93quoted\x94 A\xA0"
                              "b"}));

TEST(AnsiCase, PairsAreInverseAndOnlyLettersChange) {
    int pairs = 0;
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        const unsigned char up = tv::AnsiUpper(ch);
        const unsigned char low = tv::AnsiLower(ch);
        if (up != ch) {
            ++pairs;  // each small letter that has a capital
            EXPECT_EQ(tv::AnsiLower(up), ch) << c;
        }
        if (low != ch) {
            EXPECT_EQ(tv::AnsiUpper(low), ch) << c;
        }
        EXPECT_FALSE(up != ch && low != ch) << c;
    }
    // 26 ASCII, 30 of À-þ without ×/÷, and Š Œ Ž Ÿ
    EXPECT_EQ(pairs, 26 + 30 + 4);
    for (unsigned char keep : {0xD7, 0xF7, 0xDF, 0xB5, 0x80, 0xA0, 0x83})
        EXPECT_EQ(tv::AnsiUpper(keep), keep) << int(keep);
}

TEST(CapitalizeWordsLength, NulBytesAreOrdinaryAndNullPointerIsKept) {
    std::string text("ab\0CD ef", 8);
    tv::CapitalizeWords(text.data(), text.size());
    EXPECT_EQ(text, std::string("Ab\0cd Ef", 8));
    EXPECT_EQ(tv::CapitalizeWords(nullptr), nullptr);
}

}  // namespace

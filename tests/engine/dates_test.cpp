// Dates (CCYYMMDD texts, pictures, Julian day numbers) and code page conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "engine/code_page.h"
#include "engine/dbengine.h"

using namespace db;

// A blank or impossible date keeps the picture's separators and blanks its letter runs, so the
// result stays as long as the picture. A run of three or more M's takes the month's name, cut or
// padded to the run: January becomes "Jan" under three and gets one trailing blank under eight.
TEST(Dates, FormatByPicture) {
    struct Case {
        const char* date;
        const char* picture;
        const char* expected;
    } cases[] = {
        {"19951231", "MM/DD/CCYY", "12/31/1995"}, {"19951231", "DD.MM.YY", "31.12.95"},
        {"20240229", "CCYYMMDD", "20240229"},     {"20240105", "MMM DD, CCYY", "Jan 05, 2024"},
        {"20240105", "MMMMMMMM", "January "},     {"        ", "MM/DD/CCYY", "  /  /    "},
        {"20230229", "MM/DD/CCYY", "  /  /    "},  // no 29 February in 2023
    };
    for (const auto& c : cases) {
        char out[64];
        DATE4FORMAT(c.date, out, c.picture);
        EXPECT_STREQ(out, c.expected) << c.date << " " << c.picture;
    }
}

// A value that does not fit its picture, the empty text included, yields eight blanks rather than
// a partly filled date.
TEST(Dates, InitParsesByPictureAndRefusesNonDates) {
    struct Case {
        const char* value;
        const char* picture;
        const char* expected;
    } cases[] = {
        {"12/31/1995", "MM/DD/CCYY", "19951231"}, {"02/29/2024", "MM/DD/CCYY", "20240229"},
        {"02/29/2023", "MM/DD/CCYY", "        "}, {"13/01/2000", "MM/DD/CCYY", "        "},
        {"ab/cd/efgh", "MM/DD/CCYY", "        "}, {"", "MM/DD/CCYY", "        "},
        {"31.12.1999", "DD.MM.CCYY", "19991231"}, {"Mar 07 2001", "MMM DD CCYY", "20010307"},
    };
    for (const auto& c : cases) {
        char out[9];
        DATE4INIT(out, c.value, c.picture);
        EXPECT_STREQ(out, c.expected) << c.value << " " << c.picture;
    }
}

// Blank and impossible dates give 0. The difference of 2 counts 29 February 2024, which lies
// between the two dates.
TEST(Dates, JulianDayNumbersRoundTrip) {
    EXPECT_EQ(DATE4LONG("20000101"), 2451545);
    EXPECT_EQ(DATE4LONG("19700101"), 2440588);
    EXPECT_EQ(DATE4LONG("        "), 0);
    EXPECT_EQ(DATE4LONG("20001301"), 0);
    EXPECT_EQ(DATE4LONG("20240301") - DATE4LONG("20240228"), 2);
    // Steps of 97 days make the samples fall on changing days and months; the end, 1 January 2100,
    // is excluded.
    for (long j = 2415021; j < 2488070; j += 97) {  // 1900 .. 2100
        char d[9];
        DATE4ASSIGN(d, j);
        EXPECT_EQ(DATE4LONG(d), j) << d;
    }
}

TEST(Dates, TodayAndNowHaveTheirForms) {
    char today[9], now[9];
    DATE4TODAY(today);
    DATE4TIME_NOW(now);
    EXPECT_EQ(std::strlen(today), 8u);
    EXPECT_GT(DATE4LONG(today), DATE4LONG("20200101"));
    // Fatal on failure, because the lines below index into the text.
    ASSERT_EQ(std::strlen(now), 8u);
    EXPECT_EQ(now[2], ':');
    EXPECT_EQ(now[5], ':');
}

TEST(CodePage, LanguageDriverChoosesTheCodePage) {
    EXPECT_EQ(toUtf8("\x80 caf\xE9", 0x57), "€ café");
    EXPECT_EQ(toUtf8("\x80 caf\xE9", 0x00), "€ café") << "no driver byte: Windows-1252";
    EXPECT_EQ(toUtf8("\x81\x9A", 0x02), "üÜ") << "0x02 is code page 850";
    std::string out;
    ASSERT_TRUE(fromUtf8("Grüße €", 0x57, out));
    // The literal is split because a hex escape takes every hex digit after it: the e would join
    // \xDF.
    EXPECT_EQ(out,
              "Gr\xFC\xDF"
              "e \x80");
    ASSERT_TRUE(fromUtf8("日本", 0x57, out));
    EXPECT_EQ(out, "??") << "characters the code page lacks become '?'";
    // Malformed UTF-8 fails the conversion, unlike a character that merely has no counterpart.
    EXPECT_FALSE(fromUtf8("bad \xFF", 0x57, out));
}

// Connect times and their totals, the call line's tab stops and record number, and the
// name rule of the query.
#include <gtest/gtest.h>

#include "calllog/call_line_delegate.h"
#include "calllog/call_listing.h"
#include "calllog/connect_time.h"

TEST(ConnectTime, TextsGiveTheirSecondsOrNothing) {
    struct Case {
        const char* text;
        long long seconds;  // -1: adds nothing
    };
    const Case cases[] = {
        {"12:30", 750},        {"0:45", 45},  {"1:02:03", 3723}, {"59:59 ", 3599},
        {"0:00", 0},           {"7", 7},      {"", -1},          {"   ", -1},
        {"1:2:3:4", -1},       {":30", -1},   {"1::3", -1},      {"1:30:", -1},
        {"Not Rec", -1},       {" 1:30", -1}, {"1:3a", -1},      {"-1:30", -1},
        {"1234567890:00", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<std::int64_t> s = tv::ConnectSeconds(c.text);
        if (c.seconds < 0) {
            EXPECT_FALSE(s.has_value());
        } else {
            ASSERT_TRUE(s.has_value());
            EXPECT_EQ(*s, c.seconds);
        }
    }
}

TEST(ConnectTime, TotalsCarryAndDoNotOverflow) {
    tv::CallTotals t;
    for (const char* text : {"12:30", "0:45"})
        t.add(text);
    EXPECT_EQ(tv::FormatConnectTotal(t.connectSeconds), "0:13:15");
    for (const char* text : {"1:02:03", "", "59:59", "garbage"})
        t.add(text);
    EXPECT_EQ(tv::FormatConnectTotal(t.connectSeconds), "2:15:17");
    EXPECT_EQ(t.listed, 6);
    // 40,000 calls of 9:59:59 run past 16-bit hours and 32-bit seconds' worth of minutes.
    tv::CallTotals busy;
    for (int i = 0; i < 40000; ++i)
        busy.add("9:59:59");
    EXPECT_EQ(busy.listed, 40000);
    EXPECT_EQ(tv::FormatConnectTotal(busy.connectSeconds), "399988:53:20");
    EXPECT_EQ(tv::FormatConnectTotal(3000000000LL * 3600), "3000000000:00:00");
}

TEST(ConnectTime, RecordedMeansALetterOrDigitFirst) {
    EXPECT_TRUE(tv::ConnectRecorded("1:00"));
    EXPECT_TRUE(tv::ConnectRecorded("x"));
    EXPECT_FALSE(tv::ConnectRecorded(""));
    EXPECT_FALSE(tv::ConnectRecorded(" 1:00"));
    EXPECT_FALSE(tv::ConnectRecorded(":"));
}

TEST(CallLine, FieldsSitOnTheListsTabStops) {
    // An average character of 8 pixels: q = 2, stops 32, 64, ... dialog units.
    EXPECT_EQ(tv::CallListTabStops(8), (std::vector<int>{64, 128, 256, 496, 736, 976, 1216, 1456}));
    EXPECT_EQ(tv::CallListTabStops(6), (std::vector<int>{48, 96, 192, 372, 552, 732, 912, 1092}));
    EXPECT_EQ(tv::CallListTabStops(12),
              (std::vector<int>{144, 288, 576, 1116, 1656, 2196, 2736, 3276}));
    const std::vector<int> stops = {64, 128, 256};
    // Each field starts at the first stop past the end of the one before; past the last
    // stop one average character follows.
    EXPECT_EQ(tv::FieldPositions({80, 40, 10, 300, 5}, stops, 8),
              (std::vector<int>{0, 128, 256, 274, 582}));
}

TEST(CallLine, TheRecordNumberIsReadBackFromTheLastField) {
    EXPECT_EQ(tv::RecnoOfLine(QStringLiteral("01/02/2026\t09:00\tA B\t1\tC\t42")), 42);
    EXPECT_EQ(tv::RecnoOfLine(QStringLiteral("a\tb\t17Not Recorded")), 17);
    EXPECT_EQ(tv::RecnoOfLine(QStringLiteral("a\tb\t")), 0);
    tv::ListedCall c;
    c.recno = 9;
    c.date = "19951231";
    c.time = "09:05:03";
    c.lastName = "M\xFCller";
    c.firstName = "Jo";
    EXPECT_EQ(tv::CallLine(c, false),
              QStringLiteral("12/31/1995\t09:05:03\tM\u00fcller Jo\t\t\t9"));
    EXPECT_EQ(tv::CallLine(c, true),
              QStringLiteral("12/31/1995\t09:05:03\tM\u00fcller Jo\t\t\t9Not Recorded"));
    // A blank date shows nothing; the code page's 0x80-0x9F characters come out as theirs.
    c.date = "        ";
    c.recno = 1234567;
    c.phone = "555 0199";
    c.company =
        "\x80"
        "uro \x93"
        "Caf\xE9\x94";
    c.connect = "1:02";
    EXPECT_EQ(
        tv::CallLine(c, true),
        QStringLiteral(
            "\t09:05:03\tM\u00fcller Jo\t555 0199\t\u20acuro \u201cCaf\u00e9\u201d\t1234567"));
}

TEST(CallLine, NamesMatchWithAsciiLettersUpperCased) {
    EXPECT_EQ(tv::UpperAscii("smith o'brien"), "SMITH O'BRIEN");
    EXPECT_EQ(tv::UpperAscii("m\xFCller"), "M\xFCLLER");  // u-umlaut stays as it is
}

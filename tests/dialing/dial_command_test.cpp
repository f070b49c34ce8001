// The dial command's parts: the affixes the selectors choose, the checks before sending,
// the port names, the line speed and the texts of the countdown and the clock.
#include "dialing/dial_command.h"

#include <gtest/gtest.h>

#include "dialing/call_plan.h"
#include "dialing/dial_session.h"
#include "dialing/port_name.h"

using namespace dialing;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Each affix has a text of its own, the first ones included, so that a wrong choice cannot pass
// for the right one or for none.
tv::AppSettings affixes() {
    tv::AppSettings s;
    s.DialPrefix1 = S("P1,");
    s.DialPrefix2 = S("9,");
    s.DialPrefix3 = S("8,");
    s.DialSuffix1 = S("S1");
    s.DialSuffix2 = S("W 1234");
    return s;
}

}  // namespace

TEST(DialCommand, SelectorsChooseTheirAffix) {
    const tv::AppSettings s = affixes();
    // A selector is a single character with the code 1, 2 or 3, not a digit. There are three
    // prefixes but only two suffixes, so code 3 gives "8," as a prefix and comes back unchanged as
    // a suffix. Code 4 gives no prefix at all.
    struct Case {
        QString selector, prefix, suffix;
    } cases[] = {
        {QString(), QString(), QString()},
        {QString(QChar(1)), S("P1,"), S("S1")},
        {QString(QChar(2)), S("9,"), S("W 1234")},
        {QString(QChar(3)), S("8,"), QString(QChar(3))},
        {QString(QChar(4)), QString(), QString(QChar(4))},
        {S("9,"), S("9,"), S("9,")},  // imported text is dialled as it stands
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrefixFor(c.selector, s), c.prefix) << c.selector.toStdString();
        EXPECT_EQ(SuffixFor(c.selector, s), c.suffix) << c.selector.toStdString();
    }
    tv::AppSettings clip = s;
    // The clipboard settings count from 0, one lower than the selectors: 1 means the second
    // prefix, "9,". A value outside the range, -1 included, means no prefix.
    const std::pair<int, QString> prefixes[] = {
        {0, S("P1,")}, {1, S("9,")}, {2, S("8,")}, {3, QString()}, {-1, QString()}};
    for (auto [n, want] : prefixes) {
        clip.ClipPrefix = n;
        EXPECT_EQ(ClipPrefix(clip), want) << n;
    }
    // With two suffixes, 2 is already past the end and means none.
    const std::pair<int, QString> suffixes[] = {{0, S("S1")}, {1, S("W 1234")}, {2, QString()}};
    for (auto [n, want] : suffixes) {
        clip.ClipSuffix = n;
        EXPECT_EQ(ClipSuffix(clip), want) << n;
    }
}

TEST(DialCommand, IsWholeWithItsCrAndCheckedBeforeSending) {
    const QString longNumber(200, u'5');
    // A long number must not be cut: 4 characters of "ATDT", 200 digits and the carriage return.
    EXPECT_EQ(DialCommand(S("ATDT"), longNumber), "ATDT" + QByteArray(200, '5') + '\r');
    // The command's own carriage return is the only control character allowed, so one inside the
    // number, a tab or a DEL is refused. A semicolon passes only directly before that return:
    // "555;" does, "555;ATH" does not. An empty number is accepted here.
    struct Case {
        const char* body;
        bool dialable;
    } cases[] = {
        {"9,555 12 34", true}, {"555;", true},     {"555;ATH", false}, {"55\t5", false},
        {"555\rATZ", false},   {"555\n", false},   {";", true},        {"", true},
        {"#*0123", true},      {"555\x7f", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDialable(DialCommand(S("ATDT"), S(c.body))), c.dialable) << c.body;
    EXPECT_FALSE(IsDialable("ATDT555"));  // no CR
    EXPECT_EQ(StripLineEnds("\r\nOK\r\n"), "OK");
    EXPECT_EQ(StripLineEnds("\r\n"), "");
}

TEST(DialCommand, PortNamesAndSpeeds) {
    tv::AppSettings s;
    // Only COM2 is mapped, so "com2" gives the mapped device, while COM1 and COM4 fall back to
    // ttyS0 and ttyS3, one below their number. COM5 is past the last known port, and a bare
    // "ttyUSB0" is no full path: both give an empty device.
    s.Ports[1] = S("/dev/ttyACM0");
    struct Case {
        const char* port;
        const char* device;
    } cases[] = {
        {"COM1", "/dev/ttyS0"}, {"com2", "/dev/ttyACM0"},
        {"Com4", "/dev/ttyS3"}, {"COM5", ""},
        {"No Modem", ""},       {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"ttyUSB0", ""},        {"/dev/serial/by-id/usb-x", "/dev/serial/by-id/usb-x"},
    };
    for (const Case& c : cases) {
        s.Port = S(c.port);
        EXPECT_EQ(PortDevice(s), S(c.device)) << c.port;
    }
    s.Port = S("No Modem");
    EXPECT_TRUE(NoModem(s));
    // Anything but a positive number, the empty text included, falls back to 2400.
    const std::pair<const char*, int> speeds[] = {{"2400", 2400},  {"115200", 115200}, {"0", 2400},
                                                  {"-9600", 2400}, {"fast", 2400},     {"", 2400}};
    for (auto [text, speed] : speeds)
        EXPECT_EQ(LineSpeed(S(text)), speed) << text;
}

TEST(DialCommand, CountdownAttemptAndClockTexts) {
    // The seconds are padded to two digits, so 5 reads "05".
    EXPECT_EQ(RedialText(5), S("Delay until next attempt  05  seconds"));
    EXPECT_EQ(RedialText(0), S("Delay until next attempt  00  seconds"));
    EXPECT_EQ(AttemptText(2), S("Dialing attempt No:  2 "));
    // Hours appear only when there are some, and only then are the minutes padded: 12 minutes 5
    // seconds is "12:05", one hour sharp is "1:00:00".
    const std::tuple<int, int, int, const char*> clocks[] = {
        {0, 0, 1, "0:01"}, {0, 12, 5, "12:05"}, {1, 0, 0, "1:00:00"}, {2, 3, 4, "2:03:04"}};
    for (auto [h, m, sec, text] : clocks)
        EXPECT_EQ(ConnectTimeText(h, m, sec), S(text));
}

TEST(CallPlan, RecordCallsCarryTheNumberOfTheirKind) {
    const tv::AppSettings s = affixes();
    tv::ContactRecord rec;
    tv::SetMember(rec.FNAME, "Ada");
    tv::SetMember(rec.LNAME, "Lovelace");
    tv::SetMember(rec.COMPANY, "Engines");
    tv::SetMember(rec.PHONE, "555 12 34");
    // Selector codes, not text to dial: prefix 2 stands for "9,", and the home suffix 1 below for
    // "S1".
    tv::SetMember(rec.PREFIX, "\x02");
    tv::SetMember(rec.EXT, "42");
    tv::SetMember(rec.HOMEPH, "777");
    tv::SetMember(rec.HOMESUFFIX, "\x01");
    tv::SetMember(rec.FAX, "999");

    // Passed where the record has the number asked for: if it is called at all, the test fails.
    auto never = [] {
        ADD_FAILURE() << "no number choice expected";
        return NumberKind::None;
    };
    auto business = PlanRecordCall(rec, 7, S("note"), NumberKind::Business, s, never);
    ASSERT_TRUE(business);
    // The affix goes into what is dialled and shown, while number keeps the bare phone number.
    EXPECT_EQ(business->dialBody, S("9,555 12 34"));
    EXPECT_EQ(business->callerText, S("Ada Lovelace\nEngines\n9,555 12 34\nExt: 42"));
    EXPECT_EQ(business->number, S("555 12 34"));
    EXPECT_EQ(business->recno, 7);
    EXPECT_EQ(business->attachedNote, S("note"));
    auto home = PlanRecordCall(rec, 7, {}, NumberKind::Residence, s, never);
    // The residence uses its own suffix: "777" and "S1".
    EXPECT_EQ(home->dialBody, S("777S1"));
    auto ext = PlanRecordCall(rec, 7, {}, NumberKind::Extension, s, never);
    // An extension is dialled alone, without the business prefix, although the record has one.
    EXPECT_EQ(ext->dialBody, S("42"));
    EXPECT_EQ(ext->callerText, S("Ada Lovelace\nEngines\n42"));

    // An empty number asks; the number picked is dialled and logged, without the clock.
    tv::SetMember(rec.HOMEPH, "");
    // The residence suffix is still set in the record, but it belongs to the number that was
    // replaced: the fax is dialled as "999", not "999S1".
    auto picked =
        PlanRecordCall(rec, 7, {}, NumberKind::Residence, s, [] { return NumberKind::Fax; });
    ASSERT_TRUE(picked);
    EXPECT_TRUE(picked->numberReplaced);
    EXPECT_EQ(picked->dialBody, S("999"));
    EXPECT_EQ(picked->number, S("999"));
    // Choosing nothing gives no plan, so callers must test the result before using it.
    EXPECT_FALSE(
        PlanRecordCall(rec, 7, {}, NumberKind::Residence, s, [] { return NumberKind::None; }));

    auto clip = PlanClipboardCall(S("5550100"), s);  // ClipPrefix 3, ClipSuffix 2: none
    EXPECT_EQ(clip.callerText, S("Clipboard Dial\n5550100"));
    EXPECT_EQ(clip.lastName, S("Clipboard Dial"));
    // Text entered by hand takes no affix from the settings; its "9," is part of the number and
    // stays in it.
    auto manual = PlanManualCall(S("9,555"));
    EXPECT_EQ(manual.callerText, S("Manual Dial\n9,555"));
    EXPECT_EQ(manual.number, S("9,555"));
}

// Numbers from outside (--dial and tel: links): which are dialled as what, which refused.
#include <gtest/gtest.h>

#include "dialing/dial_request.h"

namespace {

using dialing::DialableNumber;

TEST(DialRequestTest, NumbersAreDecodedCheckedAndKeptAsWritten) {
    struct Case {
        const char* request;
        const char* number;  // null: refused
        const char* reason;  // part of the refusal
    };
    // The checks apply to the decoded text: "%0D%0A" holds no raw line break, yet it is refused,
    // because a carriage return ends a modem command and what follows would be read as a new one.
    // "%E2%80%A8" is the Unicode line separator in UTF-8. A semicolon is accepted only as the last
    // character, so "9,5550100W123;" passes and "555;5" does not.
    const Case cases[] = {
        {"555 0100", "555 0100", ""},
        {"tel:+1-555-0100", "+1-555-0100", ""},
        {"TEL:%2B44%20(20)%207946.0000", "+44 (20) 7946.0000", ""},
        {"tel:9,5550100W123;", "9,5550100W123;", ""},
        {"  tel:555  ", nullptr, "not part"},  // the scheme must begin the argument
        {"tel:555%0D%0AATZ", nullptr, "line break"},
        {"tel:555%0AATH", nullptr, "line break"},
        {"555\tATZ", nullptr, "control"},
        {"tel:555%00", nullptr, "control"},
        {"tel:555;ATZ", nullptr, "not part"},
        {"tel:555;5", nullptr, "may only end"},
        {"tel:", nullptr, "no number"},
        {"", nullptr, "no number"},
        {"tel:555%E2%80%A8ATZ", nullptr, "line break"},
    };
    for (const Case& c : cases) {
        // New for each case, so a reason left by one refusal cannot satisfy the next.
        QString why;
        const std::optional<QString> n = DialableNumber(QString::fromUtf8(c.request), &why);
        if (c.number) {
            // ASSERT, because the next line dereferences the result.
            ASSERT_TRUE(n.has_value()) << c.request << ": " << why.toStdString();
            EXPECT_EQ(*n, QString::fromUtf8(c.number)) << c.request;
        } else {
            EXPECT_FALSE(n.has_value()) << c.request;
            EXPECT_TRUE(why.contains(QLatin1String(c.reason)))
                << c.request << ": " << why.toStdString();
        }
    }
    QString why;
    // The limit is 80 characters: 80 pass and 81 are refused.
    EXPECT_TRUE(DialableNumber(QString(80, QLatin1Char('5')), &why));
    EXPECT_FALSE(DialableNumber(QString(81, QLatin1Char('5')), &why));
    EXPECT_TRUE(why.contains(QLatin1String("longer")));
}

TEST(DialRequestTest, ArgumentsSplitIntoTheContactFileAndTheRequest) {
    // The option takes the argument after it, and both are removed from the rest, so the contact
    // file moves up to the place right behind the program name.
    auto split = dialing::SplitDialArguments({"telvora", "--dial", "555", "/data/T.DBF"});
    EXPECT_EQ(split.rest, (QStringList{"telvora", "/data/T.DBF"}));
    EXPECT_EQ(split.dial, QStringLiteral("555"));
    // A tel: link is recognised without the option and handed on whole, scheme included.
    split = dialing::SplitDialArguments({"telvora", "tel:555"});
    EXPECT_EQ(split.rest, QStringList{"telvora"});
    EXPECT_EQ(split.dial, QStringLiteral("tel:555"));
    split = dialing::SplitDialArguments({"telvora", "/data/T.DBF"});
    EXPECT_FALSE(split.dial.has_value());
    split = dialing::SplitDialArguments({"telvora", "--dial"});
    // An option without a number is still a request, with empty text, unlike the missing value
    // above. DialableNumber refuses empty text with a reason, so the slip can be reported.
    EXPECT_EQ(split.dial, QString());
}

}  // namespace

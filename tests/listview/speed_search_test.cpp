// The speed search's own rules without a widget: which bursts the history files, its
// limit of ten, the burst timer, and the texts it sends to the engine.
#include <gtest/gtest.h>

#include "core/contact_file.h"
#include "listview/speed_search.h"
#include "tests/support/scripted_ui.h"

namespace {

using listview::SpeedSearch;

TEST(SpeedSearchHistory, KeepsTenDistinctBurstsOfTwoOrMoreCharacters) {
    tv::ContactFile file;
    testenv::ScriptedUi ui;
    SpeedSearch search(file, ui);
    int notified = 0;
    QObject::connect(&search, &SpeedSearch::boxChanged, [&] { ++notified; });
    const auto burst = [&](const char* text) {
        search.restartTimer();
        search.boxEdited(QString::fromLatin1(text));
        search.SearchKey = QString::fromLatin1(text).toUpper();
        search.timerFired();
        EXPECT_FALSE(search.timerActive());
        EXPECT_TRUE(search.boxText().isEmpty());
        EXPECT_TRUE(search.SearchKey.isEmpty());
    };
    burst("s");  // one character: not filed
    EXPECT_TRUE(search.history().isEmpty());
    burst("smith");  // filed in upper case
    burst("SMI");    // the beginning of an existing entry: not filed again
    burst("sM");
    EXPECT_EQ(search.history(), QStringList{QStringLiteral("SMITH")});
    burst("SMITHERS");  // longer than an entry is a new one
    EXPECT_EQ(search.history().front(), QStringLiteral("SMITHERS"));
    for (const char* m : {"AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH"})
        burst(m);
    ASSERT_EQ(search.history().size(), 10);
    EXPECT_EQ(search.history().back(), QStringLiteral("SMITH"));
    burst("JJ");  // the eleventh pushes out the oldest
    ASSERT_EQ(search.history().size(), 10);
    EXPECT_EQ(search.history().front(), QStringLiteral("JJ"));
    EXPECT_EQ(search.history().back(), QStringLiteral("SMITHERS"));
    EXPECT_GT(notified, 0);

    // Entries loaded from a file's state are cut to ten of 39 characters; empty ones drop.
    QStringList loaded{QString(45, QLatin1Char('X')), QString()};
    for (int i = 0; i < 12; ++i)
        loaded.append(QStringLiteral("E%1").arg(i));
    search.setHistory(loaded);
    ASSERT_EQ(search.history().size(), 10);
    EXPECT_EQ(search.history().front().size(), 39);
    EXPECT_EQ(search.history()[1], QStringLiteral("E0"));
    // The box holds at most 39 characters too.
    search.setBoxText(QString(50, QLatin1Char('y')));
    EXPECT_EQ(search.boxText().size(), 39);
}

TEST(SpeedSearchText, KeysAreUpperCasedAsciiLettersInTheFilesCodePage) {
    EXPECT_EQ(listview::UpperAsciiLetters(QString::fromUtf8("smiTh-é 1a")),
              QString::fromUtf8("SMITH-é 1A"));
    EXPECT_EQ(listview::EncodeAnsi(QString::fromUtf8("MÜLLER €")), QByteArray("M\xDCLLER \x80"));
    EXPECT_EQ(listview::EncodeAnsi(QString::fromUtf8("Ω")), QByteArray("?"));
}

TEST(SpeedSearchSeek, WithoutAnOpenFileEveryKeyMissesWithABeep) {
    tv::ContactFile file;
    testenv::ScriptedUi ui;
    SpeedSearch search(file, ui);
    EXPECT_EQ(search.SpeedSeek(QStringLiteral("SM")), 0);
    EXPECT_EQ(ui.beeps, 1);
}

}  // namespace

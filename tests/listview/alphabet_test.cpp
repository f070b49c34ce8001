// The alphabet bar's layout and the "Alphabet Change" dialog on real widgets and a real
// TVPX.INI.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "core/app.h"
#include "core/settings.h"
#include "listview/alphabet_bar.h"
#include "listview/alphabet_dialog.h"
#include "listview/alphabet_layout.h"
#include "platform/profile.h"
#include "tests/support/scripted_ui.h"

namespace {

using namespace listview;

// With a button size of 18, letter 1 covers the pixels 19 to 35 and pixel 18 before it belongs to
// no letter. QRect::right() is the last pixel inside, so each letter is one pixel narrower than
// the button size.
TEST(AlphabetLayout, LettersSitOneButtonSizeApart) {
    // Decoding from UTF-8 makes each accented letter one character; taken byte by byte they would
    // give more than six buttons.
    const QString letters = QString::fromUtf8("ÅÄÖXYZ");
    for (int size : {10, 18, 30}) {
        const auto rects = AlphabetLetterRects(letters, size, size - 1);
        ASSERT_EQ(rects.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(rects[i].left(), i * size + 1);
            EXPECT_EQ(rects[i].right(), (i + 1) * size - 1);
            EXPECT_EQ(rects[i].height(), size - 1);
            // The first and last pixel of a letter hit it; the pixel between two letters
            // belongs to neither.
            EXPECT_EQ(AlphabetLetterAt(rects, QPoint(i * size + 1, 2)), i);
            EXPECT_EQ(AlphabetLetterAt(rects, QPoint((i + 1) * size - 1, 2)), i);
            EXPECT_EQ(AlphabetLetterAt(rects, QPoint(i * size, 2)), -1);
        }
        // A point behind the last letter hits nothing, just like one between two letters.
        EXPECT_EQ(AlphabetLetterAt(rects, QPoint(6 * size + 3, 2)), -1);
    }
    // Thirty letters of size 30 need 900 pixels.
    EXPECT_EQ(AlphabetLetterRects(QString(30, QLatin1Char('A')), 30, 29).back().right(), 899);
}

// Letters and size are judged apart: the letters are always upper-cased and returned, even when
// the size is refused. Sizes from 10 to 30 are accepted, both ends included. The last row has 40
// characters and loses the final one, so 39 are kept.
TEST(AlphabetLayout, ReadingTheDialogsBoxes) {
    struct Case {
        const char* letters;
        const char* size;
        const char* storedLetters;
        int storedSize;
        bool ok;
    };
    const Case cases[] = {
        {"abcxyz", "18", "ABCXYZ", 18, true},
        {"åäö", "10", "ÅÄÖ", 10, true},
        {"straße", "10", "STRAßE", 10, true},  // no capital sharp s: one button stays one
        {"ßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßß", "10", "ßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßß",
         10, true},
        {"ABC", "30", "ABC", 30, true},
        {"ABC", "9", "ABC", 9, false},
        {"ABC", "31", "ABC", 31, false},
        {"ABC", "", "ABC", 0, false},
        {"ABC", "2x", "ABC", 2, false},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/", "20",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*", 20, true},
    };
    for (const Case& c : cases) {
        const AlphabetChange r =
            ReadAlphabetChange(QString::fromUtf8(c.letters), QString::fromUtf8(c.size));
        EXPECT_EQ(r.letters, QString::fromUtf8(c.storedLetters)) << c.letters;
        EXPECT_EQ(r.sizeOk, c.ok) << c.size;
        // The size is compared only where it is accepted; in the refused rows storedSize is not
        // checked.
        if (c.ok) {
            EXPECT_EQ(r.size, c.storedSize) << c.size;
        }
    }
}

// Fixture with real settings, a scripted Ui and a plain widget as the main window, whose height
// the tests can follow.
class AlphabetDialogTest : public ::testing::Test {
  protected:
    AlphabetDialogTest() {
        // The file has to go before the settings are loaded, so that every test starts from the
        // defaults and not from what an earlier one stored.
        QFile::remove(profile::ProfilePath(QStringLiteral("TVPX.INI")));
        tv::LoadSettings(app_.settings);
        main_.resize(600, 400);
        app_.mainWindow = &main_;
    }
    // The order of these members matters: app_ takes a reference to ui_, which must therefore be
    // constructed first.
    testenv::ScriptedUi ui_;
    tv::App app_{ui_};
    QWidget main_;
};

// An accepted OK has to reach four places: the settings in memory, the INI file, the height of the
// main window and the applied callback.
TEST_F(AlphabetDialogTest, OkStoresUpperCaseLettersAndSizeAndGrowsTheMainWindow) {
    AlphabetChangeDialog d(app_, nullptr);
    EXPECT_EQ(d.lettersBox()->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(d.sizeBox()->text(), QStringLiteral("18"));
    int applied = 0;
    d.applied = [&] { ++applied; };
    d.lettersBox()->setText(QStringLiteral("abcdefghijklmnopqrstuvwxyzäöü"));
    d.sizeBox()->setText(QStringLiteral("24"));
    d.ALPHACHANGEMSGPROC(AlphabetChangeDialog::kOk);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(main_.height(), 401);
    const QString upper = QString::fromUtf8("ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ");
    EXPECT_EQ(app_.settings.Alphabet, upper);
    EXPECT_EQ(app_.settings.Bottons, 24);
    // A second settings object is loaded from the INI file, which proves that the values were
    // stored and not just kept in memory.
    tv::AppSettings loaded;
    tv::LoadSettings(loaded);
    EXPECT_EQ(loaded.Alphabet, upper);
    EXPECT_EQ(loaded.Bottons, 24);
    EXPECT_TRUE(ui_.boxes.empty());

    // Each OK makes the window one pixel taller.
    AlphabetChangeDialog again(app_, nullptr);
    // The boxes were not changed this time, so the growth does not depend on a new size.
    again.ALPHACHANGEMSGPROC(AlphabetChangeDialog::kOk);
    EXPECT_EQ(main_.height(), 402);
}

// The letters are stored before the size is checked. A size of 31 therefore stops the dialog from
// closing and the window from growing, but the new letters are already in memory and in the INI
// file, next to the old size 18.
TEST_F(AlphabetDialogTest, SizeOutOfRangeKeepsTheDialogOpenButStoresTheLetters) {
    AlphabetChangeDialog d(app_, nullptr);
    d.applied = [] { ADD_FAILURE() << "applied with a bad size"; };
    d.lettersBox()->setText(QStringLiteral("xyz"));
    d.sizeBox()->setText(QStringLiteral("31"));
    d.ALPHACHANGEMSGPROC(AlphabetChangeDialog::kOk);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, QStringLiteral("Button size must be in range 10-30!"));
    EXPECT_EQ(ui_.boxes[0].caption, QStringLiteral("Telvora Information"));
    EXPECT_EQ(ui_.boxes[0].flags & ui::MB_ICONMASK, unsigned(ui::MB_ICONINFORMATION));
    EXPECT_EQ(d.result(), 0);  // still open
    EXPECT_EQ(main_.height(), 400);
    EXPECT_EQ(app_.settings.Alphabet, QStringLiteral("XYZ"));
    EXPECT_EQ(app_.settings.Bottons, 18);
    tv::AppSettings loaded;
    tv::LoadSettings(loaded);
    EXPECT_EQ(loaded.Alphabet, QStringLiteral("XYZ"));
    EXPECT_EQ(loaded.Bottons, 18);
}

// "Default" only fills the boxes. The settings differ from the defaults here, so a button that
// wrote through at once would be noticed after Cancel.
TEST_F(AlphabetDialogTest, DefaultFillsTheBoxesAndCancelStoresNothing) {
    app_.settings.Alphabet = QStringLiteral("QWERTY");
    app_.settings.Bottons = 12;
    AlphabetChangeDialog d(app_, nullptr);
    d.ALPHACHANGEMSGPROC(AlphabetChangeDialog::kDefault);
    EXPECT_EQ(d.lettersBox()->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(d.sizeBox()->text(), QStringLiteral("18"));
    d.ALPHACHANGEMSGPROC(AlphabetChangeDialog::kHelp);
    ASSERT_EQ(ui_.helps.size(), 1u);
    EXPECT_EQ(ui_.helps[0].context, 532);
    d.ALPHACHANGEMSGPROC(AlphabetChangeDialog::kCancel);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(app_.settings.Alphabet, QStringLiteral("QWERTY"));
    // The fixture removed the file and loading the settings does not create it, so its absence
    // shows that nothing was saved.
    EXPECT_FALSE(QFile::exists(profile::ProfilePath(QStringLiteral("TVPX.INI"))));
}

// With size 20 the three letters cover x 1 to 19, 21 to 39 and 41 to 59. A letter is typed only
// when press and release both fall on it.
TEST_F(AlphabetDialogTest, BarClickRunsTypeAheadOnlyWhenReleasedOnTheLetter) {
    app_.settings.Alphabet = QString::fromUtf8("ÄBC");
    app_.settings.Bottons = 20;
    AlphabetBar bar(app_, &main_);
    bar.setGeometry(-1, 54, 601, 19);
    main_.show();
    std::vector<QChar> typed;
    bar.typeAhead = [&](QChar c) { typed.push_back(c); };
    // Click on B (x 21..39).
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(30, 9));
    // Press on C, drag off, release elsewhere: nothing.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(50, 9));
    // The index of the pressed letter, counted from 0; -1 below means that none is drawn pressed.
    EXPECT_EQ(bar.shownPressed(), 2);
    // The move is built by hand so that the left button counts as held during it. For a move the
    // button that caused the event is NoButton, and the held ones are passed separately.
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 9), bar.mapToGlobal(QPointF(100, 9)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    EXPECT_EQ(bar.shownPressed(), -1);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(100, 9));
    // Click on Ä; a click between letters or past the last does nothing.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(5, 9));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(20, 9));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(300, 9));
    // Five gestures give two letters, in the order of the clicks.
    EXPECT_EQ(typed, (std::vector<QChar>{QLatin1Char('B'), QChar(0xC4)}));
}

}  // namespace

// The status strip, the clock texts, the minimised window's icon, the raised dialog frame
// and the list colour, painted into real images and written to a real TVPX.INI.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "core/app.h"
#include "core/command_ids.h"
#include "core/settings.h"
#include "listview/alphabet_bar.h"
#include "listview/clock_texts.h"
#include "listview/dialog_look.h"
#include "listview/list_colour.h"
#include "listview/minimised_icon.h"
#include "listview/pictures.h"
#include "listview/status_strip.h"
#include "platform/profile.h"
#include "tests/support/scripted_ui.h"

namespace {

using namespace listview;

// Takes the calendar year and a month from 1, and stores them as std::tm counts them: 2026 and 12
// become 126 and 11. The weekday (0 is Sunday) is not worked out here, so the caller must pass the
// one that fits the date.
std::tm makeTm(int year, int mon, int mday, int wday, int hour, int min) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = mday;
    t.tm_wday = wday;
    t.tm_hour = hour;
    t.tm_min = min;
    return t;
}

// The short text has a 12-hour time without AM or PM; the long one adds weekday, month, day and
// year around it.
TEST(ClockTexts, ShortAndLongFormats) {
    struct Case {
        std::tm tm;
        const char* shortTime;
        const char* longTime;
    };
    // The rows sit on the edges of the 12-hour clock: hour 0 reads 12:00 AM, hour 12 reads 12:30
    // PM, and 23:59 reads 11:59 PM. January 4 shows that the day is padded to two digits.
    const Case cases[] = {
        {makeTm(2026, 12, 23, 3, 9, 5), "09:05", "Wednesday December 23 2026  09:05 AM"},
        {makeTm(2027, 1, 4, 1, 0, 0), "12:00", "Monday January 04 2027  12:00 AM"},
        {makeTm(1999, 7, 31, 6, 12, 30), "12:30", "Saturday July 31 1999  12:30 PM"},
        {makeTm(2000, 2, 29, 2, 23, 59), "11:59", "Tuesday February 29 2000  11:59 PM"},
    };
    for (const Case& c : cases) {
        const ClockTexts t = MakeClockTexts(c.tm);
        EXPECT_EQ(t.shortTime, QString::fromLatin1(c.shortTime));
        EXPECT_EQ(t.longTime, QString::fromLatin1(c.longTime));
    }
}

/// Whether any pixel of `img` is darker than mid grey (text drawn in black).
bool hasDarkPixels(const QImage& img) {
    // The red that paintPane lays down has a qGray of 87, above the limit of 64, so an unpainted
    // area does not count as text.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 64)
                return true;
    return false;
}

// Paints one pane alone with its corner at (0, 0), so pixel positions in the tests are relative to
// the pane. The red ground shows up wherever the pane leaves a pixel unpainted, since the tests
// expect grey or white there.
QImage paintPane(const StatusStrip& strip, int id, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter p(&img);
    strip.paintPane(p, id, QRect(QPoint(0, 0), size));
    return img;
}

// app_ is built from ui_, so ui_ has to be declared first. The strips are locals of each test and
// end before main_, the parent of their panes.
class StatusStripTest : public ::testing::Test {
  protected:
    StatusStripTest() { main_.resize(700, 400); }
    testenv::ScriptedUi ui_;
    tv::App app_{ui_};
    QWidget main_;
};

// Each pane is painted twice, with and without its text, so a dark pixel can only be put down to
// the setting or string changed in between.
TEST_F(StatusStripTest, PanesShowTheTimeOnlyWithMaxAndTheStatusText) {
    StatusStrip strip(app_, &main_);
    ASSERT_EQ(strip.panes().size(), 3u);
    EXPECT_EQ(strip.pane(4012)->parentWidget(), &main_);
    app_.statusText = QStringLiteral("Total number of records. 12");
    app_.settings.Max = 1;
    // No ClockUpdate has been called here, so the pane must have a time to show from the start.
    EXPECT_TRUE(hasDarkPixels(paintPane(strip, ctl::StatusClock, {300, 22})));
    app_.settings.Max = 0;
    const QImage empty = paintPane(strip, ctl::StatusClock, {300, 22});
    EXPECT_FALSE(hasDarkPixels(empty));
    // Grey rather than the red ground: with Max off the pane still paints its background, and only
    // the time is left out.
    EXPECT_EQ(QColor(empty.pixel(10, 10)), kDialogGrey);
    EXPECT_TRUE(hasDarkPixels(paintPane(strip, ctl::StatusText, {380, 22})));
    app_.statusText.clear();
    EXPECT_FALSE(hasDarkPixels(paintPane(strip, ctl::StatusText, {380, 22})));
    // The strip line across the window: white along its top row.
    const QImage line = paintPane(strip, ctl::StatusStrip, {700, 24});
    EXPECT_EQ(QColor(line.pixel(350, 0)), QColor(Qt::white));
    EXPECT_EQ(QColor(line.pixel(350, 5)), kDialogGrey);
}

TEST_F(StatusStripTest, ClockUpdateRenewsTheTextsAndPutsTheRecordCountBack) {
    StatusStrip strip(app_, &main_);
    std::tm tm = makeTm(2026, 12, 23, 3, 14, 7);
    // makeTm leaves this at 0, which tells mktime that summer time is off. With -1 mktime decides
    // for the local zone, so 14:07 stays 14:07 where December falls in summer time.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    app_.restingStatusText = QStringLiteral("Total number of records. 12");
    app_.statusText = QStringLiteral("Add a new record");
    // One call does both jobs: it makes the texts from the given time, and it replaces the passing
    // hint in statusText with restingStatusText.
    strip.ClockUpdate(t);
    EXPECT_EQ(strip.clock().shortTime, QStringLiteral("02:07"));
    EXPECT_EQ(strip.clock().longTime, QStringLiteral("Wednesday December 23 2026  02:07 PM"));
    EXPECT_EQ(app_.statusText, QStringLiteral("Total number of records. 12"));
    // The record count itself stays through further updates.
    strip.ClockUpdate(t + 30);
    EXPECT_EQ(app_.statusText, QStringLiteral("Total number of records. 12"));
    // A text of one character stays.
    app_.statusText = QStringLiteral("x");
    // The start was 14:07:00, so 60 seconds later the short time must read 02:08 even though the
    // status text is left alone.
    strip.ClockUpdate(t + 60);
    EXPECT_EQ(app_.statusText, QStringLiteral("x"));
    EXPECT_EQ(strip.clock().shortTime, QStringLiteral("02:08"));
}

// The icon depends on three things: the minimised flag passed in, the Min setting and the instance
// number. Instance 1 has a dark red frame, so that colour at one pixel tells the time face from
// the plain icon.
TEST_F(StatusStripTest, TheMinimisedWindowShowsTheTimeFaceWhenMinIsOn) {
    app_.instanceNumber = 1;
    StatusStrip strip(app_, &main_);
    // Pixel (1, 1) lies on the frame of the 32 by 32 time face.
    const auto frameOf = [](const QIcon& icon) {
        return QColor(icon.pixmap(32, 32).toImage().pixel(1, 1));
    };
    app_.settings.Min = 0;
    EXPECT_NE(frameOf(strip.windowIcon(true)), QColor(128, 0, 0));  // the plain icon
    app_.settings.Min = 1;
    EXPECT_EQ(frameOf(strip.windowIcon(true)), QColor(128, 0, 0));  // second copy: dark red
    EXPECT_NE(frameOf(strip.windowIcon(false)), QColor(128, 0, 0));
    // The clock update renews the minimised window's icon.
    main_.showMinimized();
    ASSERT_TRUE(main_.isMinimized());
    // The icon is emptied first, so the dark red found afterwards must have been set by
    // ClockUpdate.
    main_.setWindowIcon(QIcon());
    strip.ClockUpdate(std::time(nullptr));
    EXPECT_EQ(frameOf(main_.windowIcon()), QColor(128, 0, 0));
}

// Instances 0 to 3 each have their own icon and frame colour; 4 and 5 share the Telvora1 icon and
// a black frame.
TEST(MinimisedIcon, IconAndTimeFaceByInstance) {
    const char* names[] = {"IDI_ICON1", "IDI_ICON2", "IDI_ICON3",
                           "IDI_ICON4", "Telvora1",  "Telvora1"};
    const QColor frames[] = {QColor(0, 0, 255), QColor(128, 0, 0), QColor(255, 0, 255),
                             QColor(255, 0, 0), QColor(0, 0, 0),   QColor(0, 0, 0)};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(InstanceIconName(i), QString::fromLatin1(names[i]));
        EXPECT_TRUE(HasPicture(InstanceIconName(i)));
        EXPECT_FALSE(InstanceIcon(i).isNull());
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        PaintMinimisedIcon(p, img.rect(), i, true, QStringLiteral("10:42"));
        // The painter has to finish before the image is read.
        p.end();
        EXPECT_EQ(QColor(img.pixel(1, 1)), frames[i]) << i;
        // Just inside the frame the face is black, clear of the digits in the middle.
        EXPECT_EQ(QColor(img.pixel(5, 5)), QColor(Qt::black)) << i;
        bool green = false;
        // Scans for pure green instead of testing one spot, because where the strokes of the
        // digits fall depends on the font. One fully covered pixel is enough.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                green = green || QColor(img.pixel(x, y)) == QColor(0, 255, 0);
        EXPECT_TRUE(green) << "the time is drawn in green";
    }
    // Without the time the icon itself is drawn: no black face.
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    PaintMinimisedIcon(p, img.rect(), 1, false, QStringLiteral("10:42"));
    p.end();
    EXPECT_NE(QColor(img.pixel(16, 8)), QColor(Qt::black));
}

// Bottons is the width of a letter's button: at 20, A takes x 0 to 19 and B starts at 20. The left
// edge is therefore read at 1 and at 21, and 70 is past both letters.
TEST(AlphabetBarPaint, LettersAreRaisedButtons) {
    testenv::ScriptedUi ui;
    tv::App app(ui);
    app.settings.Alphabet = QStringLiteral("AB");
    app.settings.Bottons = 20;
    QWidget main;
    AlphabetBar bar(app, &main);
    bar.setGeometry(0, 0, 100, 19);
    main.resize(100, 19);
    main.show();
    const QImage img = bar.grab().toImage();
    const auto at = [&](int x, int y) { return QColor(img.pixel(x, y)); };
    EXPECT_EQ(at(5, 0), QColor(Qt::white));   // top edge of A
    EXPECT_EQ(at(1, 8), QColor(Qt::white));   // left edge of A
    EXPECT_EQ(at(19, 8), QColor(Qt::black));  // right edge of A
    EXPECT_EQ(at(5, 18), kShadowGrey);        // bottom row of A
    EXPECT_EQ(at(21, 8), QColor(Qt::white));  // left edge of B
    EXPECT_EQ(at(70, 8), kDialogGrey);        // past the last letter
    // The area searched stops at x 16 and y 15, short of the black right edge at 19, which would
    // otherwise pass for the letter.
    bool dark = false;
    for (int x = 4; x < 17; ++x)
        for (int y = 2; y < 16; ++y)
            dark = dark || qGray(img.pixel(x, y)) < 80;
    EXPECT_TRUE(dark) << "the letter A is drawn";
}

// Pictures are looked up by name, and an unknown name gives a null pixmap, so a misspelt or absent
// entry shows up here by its name.
TEST(Pictures, EveryButtonStateCursorAndIconExists) {
    const char* names[] = {"ADDO",         "ADDI",        "ADDD",           "EDITO",
                           "EDITI",        "SEARCHO",     "SEARCHI",        "DELO",
                           "DELI",         "DELD",        "DIALO",          "DIALI",
                           "NOTEO",        "NOTEI",       "IDB_MANUAL_OUT", "IDB_MANUAL_IN",
                           "IDB_CLIP_OUT", "IDB_CLIP_IN", "SORT",           "HAND"};
    for (const char* n : names) {
        const QPixmap pm = Picture(QString::fromLatin1(n));
        EXPECT_FALSE(pm.isNull()) << n;
    }
    EXPECT_EQ(Picture(QStringLiteral("ADDO")).size(), QSize(46, 46));
    EXPECT_EQ(Picture(QStringLiteral("IDB_CLIP_IN")).size(), QSize(47, 23));
    // Compares the images themselves, since two states drawn alike would still pass the null and
    // size checks.
    EXPECT_NE(Picture(QStringLiteral("ADDO")).toImage(), Picture(QStringLiteral("ADDI")).toImage());
    EXPECT_NE(Picture(QStringLiteral("ADDO")).toImage(), Picture(QStringLiteral("ADDD")).toImage());
    EXPECT_TRUE(Picture(QStringLiteral("NOSUCH")).isNull());
    // The labels of the small dial buttons end inside their bevel: the column left of it
    // shows only the face (a label cut by the edge reaches it).
    for (const char* n : {"IDB_MANUAL_OUT", "IDB_MANUAL_IN", "IDB_CLIP_OUT", "IDB_CLIP_IN"}) {
        // The picture is 47 wide and 23 high; rows 3 to 19 of column 44 leave out the bevel at top
        // and bottom.
        const QImage img = Picture(QString::fromLatin1(n)).toImage();
        for (int y = 3; y < 20; ++y)
            EXPECT_GT(qGray(img.pixel(44, y)), 150) << n << " at row " << y;
    }
}

// The image is 200 by 120, so 199 and 119 are the last column and row. The frame is sampled from
// the outside in: a black outline, then light at the top and left or shadow at the bottom and
// right, then the untouched ground.
TEST(RaisedFrame, OutlineLitEdgesAndShadow) {
    QImage img(200, 120, QImage::Format_RGB32);
    img.fill(kDialogGrey);
    QPainter p(&img);
    PaintRaisedFrame(p, img.rect());
    p.end();
    const auto at = [&](int x, int y) { return QColor(img.pixel(x, y)); };
    EXPECT_EQ(at(0, 0), QColor(Qt::black));
    EXPECT_EQ(at(199, 119), QColor(Qt::black));
    EXPECT_EQ(at(100, 0), QColor(Qt::black));
    EXPECT_EQ(at(0, 60), QColor(Qt::black));
    EXPECT_EQ(at(100, 3), kFrameLight);    // lit top
    EXPECT_EQ(at(3, 60), kFrameLight);     // lit left
    EXPECT_EQ(at(100, 118), kShadowGrey);  // shadow along the bottom
    // Together with row 118 this shows that the shadow is several pixels deep, from 1 to 4 inside
    // the outline.
    EXPECT_EQ(at(100, 115), kShadowGrey);
    EXPECT_EQ(at(198, 60), kShadowGrey);  // and the right
    EXPECT_EQ(at(195, 60), kShadowGrey);
    EXPECT_EQ(at(100, 60), kDialogGrey);  // the inside stays
}

TEST(ListColour, ChosenColourIsStoredAndCancelChangesNothing) {
    // A file left by an earlier run or test would make the check after the cancel fail.
    QFile::remove(profile::ProfilePath(QStringLiteral("TVPX.INI")));
    tv::AppSettings s;
    EXPECT_EQ(ListBackground(s), QColor(0, 128, 128));
    QColor offered;
    // Stands in for the colour dialog: it records the colour offered as the starting choice and
    // returns nullopt, which means cancelled.
    const ColourChooser cancel = [&](QWidget*, const QColor& initial) -> std::optional<QColor> {
        offered = initial;
        return std::nullopt;
    };
    EXPECT_FALSE(ChooseListColour(s, nullptr, cancel));
    EXPECT_EQ(offered, QColor(0, 128, 128));
    EXPECT_FALSE(QFile::exists(profile::ProfilePath(QStringLiteral("TVPX.INI"))));

    const ColourChooser pick = [](QWidget*, const QColor&) -> std::optional<QColor> {
        return QColor(250, 240, 10);
    };
    EXPECT_TRUE(ChooseListColour(s, nullptr, pick));
    EXPECT_EQ(ListBackground(s), QColor(250, 240, 10));
    const QString ini = QStringLiteral("TVPX.INI");
    // The defaults -1 and "x" differ from the expected values, so a key that was never written
    // cannot pass.
    EXPECT_EQ(profile::GetPrivateProfileInt("Color", "RColor", -1, ini), 250);
    EXPECT_EQ(profile::GetPrivateProfileInt("Color", "GColor", -1, ini), 240);
    EXPECT_EQ(profile::GetPrivateProfileInt("Color", "BColor", -1, ini), 10);
    // Choosing a colour also writes Background in the Display section, not just the three colour
    // parts.
    EXPECT_EQ(profile::GetPrivateProfileString("Display", "Background", "x", 10, ini),
              QStringLiteral("0"));
    // A fresh settings object has the default colour, so the chosen one can only come from the
    // file.
    tv::AppSettings loaded;
    tv::LoadSettings(loaded);
    EXPECT_EQ(ListBackground(loaded), QColor(250, 240, 10));
}

}  // namespace

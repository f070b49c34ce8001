// The column heading's mouse logic on the record list's real column configuration:
// dragging borders, the 20-pixel minimum, columns to the right keeping their widths,
// cancelled drops, horizontal scrolling, and which captions sort.
#include <gtest/gtest.h>

#include "listview/heading_tracker.h"

namespace {

using listview::ColumnConfig;
using listview::HeadingDrop;
using listview::HeadingTracker;

const QRect kStrip(0, 0, 1000, 20);

// The columns the cases below are worked out for (the choices are the defaults).
ColumnConfig laidOut() {
    ColumnConfig c;
    c.edges = {117, 317, 472, 583, 628, 733, 2000};
    return c;
}

std::array<int32_t, 7> widths(const ColumnConfig& c) {
    std::array<int32_t, 7> w{};
    for (int k = 0; k < 7; ++k)
        w[k] = c.edges[k] - (k == 0 ? 0 : c.edges[k - 1]);
    return w;
}

/// Presses on border `k`'s screen position, moves and releases at `dropX`.
HeadingDrop drag(ColumnConfig& c, int k, int dropX, int offset = 0, int mainRight = 1000) {
    HeadingTracker t;
    const int x = c.edges[k - 1] - offset;
    const auto a = t.press(c, offset, QPoint(x, 10));
    EXPECT_TRUE(t.dragging());
    EXPECT_EQ(c.dragMarks[k - 1], 1);
    EXPECT_EQ(a.cursor, listview::HeadingCursor::Resize);
    t.move(c, offset, QPoint(dropX, 10), kStrip);
    const HeadingDrop d = t.release(c, offset, QPoint(dropX, 10), mainRight);
    EXPECT_FALSE(t.dragging());
    EXPECT_FALSE(t.pressed());
    return d;
}

TEST(HeadingDrag, BorderMovesAndColumnsToTheRightKeepTheirWidths) {
    struct Case {
        const char* what;
        int border;
        int delta;          // drop position relative to the border
        int expectedWidth;  // width of the dragged column afterwards
    };
    const Case cases[] = {
        {"border 2 right by 30", 2, 30, 200 + 30},
        {"border 1 left by 50", 1, -50, 117 - 50},
        {"border 6 right by 100", 6, 100, 105 + 100},
        {"border 3 left past the minimum", 3, -150, 20},
        {"border 3 to exactly left + 20", 3, -155 + 20, 20},
        {"border 4 to left + 21", 4, -111 + 21, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColumnConfig cfg = laidOut();
        const auto before = widths(cfg);
        EXPECT_EQ(drag(cfg, c.border, cfg.edges[c.border - 1] + c.delta),
                  HeadingDrop::EdgesChanged);
        const auto after = widths(cfg);
        EXPECT_EQ(after[c.border - 1], c.expectedWidth);
        for (int k = 0; k < 6; ++k) {
            if (k != c.border - 1) {
                EXPECT_EQ(after[k], before[k]) << "column " << k + 1;
            }
        }
        EXPECT_EQ(cfg.edges[6], cfg.edges[5] + 1500);
    }
}

TEST(HeadingDrag, DropsThatChangeNothing) {
    ColumnConfig cfg = laidOut();
    const auto original = cfg.edges;
    // Beyond the right end of the main window's client area: cancelled.
    EXPECT_EQ(drag(cfg, 2, 1001, 0, 1000), HeadingDrop::Cancelled);
    EXPECT_EQ(cfg.edges, original);
    // Left of the dragged column's left border + 2: no drop.
    EXPECT_EQ(drag(cfg, 2, cfg.edges[0] + 1), HeadingDrop::Nothing);
    EXPECT_EQ(cfg.edges, original);
    // Border 7 is picked up but cannot be moved.
    cfg.edges[6] = 900;
    EXPECT_EQ(drag(cfg, 7, 950), HeadingDrop::Nothing);
    EXPECT_EQ(cfg.edges[6], 900);
}

TEST(HeadingDrag, ScrolledStripShiftsBordersAndStoresEdgesUnshifted) {
    ColumnConfig cfg = laidOut();
    const int offset = 100;
    // Border 3 (edge 472) is at 372 on the strip; dropping it at 402 widens column 3 by 30.
    EXPECT_EQ(listview::borderX(cfg, 3, offset), 372);
    EXPECT_EQ(drag(cfg, 3, 402, offset), HeadingDrop::EdgesChanged);
    EXPECT_EQ(cfg.edges[2], 502);
    EXPECT_EQ(cfg.edges[3], 613);
    // The minimum applies to the shifted left border as well.
    EXPECT_EQ(drag(cfg, 3, listview::borderX(cfg, 2, offset) + 5, offset),
              HeadingDrop::EdgesChanged);
    EXPECT_EQ(cfg.edges[2], cfg.edges[1] + 20);
}

TEST(HeadingClick, SortableCaptionsSendTheirSortCommand) {
    ColumnConfig cfg = laidOut();  // Name, Title, Company, City, State, Business Ph., Department
    cfg.choices[4] = 5;            // column 5 shows Zip
    struct Case {
        int x;
        int command;
    };
    const Case cases[] = {
        {50, 2430},   // Name
        {200, 0},     // Title: no tag
        {400, 2442},  // Company
        {500, 2444},  // City
        {600, 0},     // Zip
        {700, 0},     // Business Ph.
        {800, 2448},  // Department
        {316, 0},     // within 2 pixels of border 2: a border, not a caption
    };
    for (const Case& c : cases) {
        ColumnConfig copy = cfg;
        HeadingTracker t;
        EXPECT_EQ(t.press(copy, 0, QPoint(c.x, 10)).sortCommand, c.command) << "x " << c.x;
        EXPECT_EQ(t.dragging(), c.x == 316) << "x " << c.x;
    }
    // Location sorts too; a click never moves an edge.
    cfg.choices[1] = 12;
    HeadingTracker t;
    EXPECT_EQ(t.press(cfg, 0, QPoint(200, 10)).sortCommand, 2449);
    EXPECT_FALSE(t.dragging());
    EXPECT_EQ(t.release(cfg, 0, QPoint(200, 10), 1000), HeadingDrop::Nothing);
    EXPECT_EQ(cfg.edges, laidOut().edges);
}

TEST(HeadingHover, CursorsOverBordersAndCaptions) {
    ColumnConfig cfg = laidOut();
    HeadingTracker t;
    EXPECT_EQ(t.move(cfg, 0, QPoint(118, 10), kStrip).cursor, listview::HeadingCursor::Resize);
    EXPECT_EQ(t.move(cfg, 0, QPoint(50, 10), kStrip).cursor, listview::HeadingCursor::Sort);
    EXPECT_EQ(t.move(cfg, 0, QPoint(200, 10), kStrip).cursor, listview::HeadingCursor::Arrow);
    // On the strip's top row nothing is offered; outside it the cursor is the arrow.
    EXPECT_EQ(t.move(cfg, 0, QPoint(118, 0), kStrip).cursor, listview::HeadingCursor::Arrow);
    EXPECT_EQ(t.move(cfg, 0, QPoint(50, 30), kStrip).cursor, listview::HeadingCursor::Arrow);
    // While dragging, the guide line follows the mouse, but not left of the column's start.
    t.press(cfg, 0, QPoint(317, 10));
    auto a = t.move(cfg, 0, QPoint(360, 30), kStrip);
    EXPECT_EQ(a.cursor, listview::HeadingCursor::Resize);
    ASSERT_TRUE(a.guideX.has_value());
    EXPECT_EQ(*a.guideX, 360);
    EXPECT_TRUE(t.lineShown());
    EXPECT_FALSE(t.move(cfg, 0, QPoint(118, 10), kStrip).guideX.has_value());
}

}  // namespace

// Geometry of the main window's children and the smallest window size.
#include "app/main_layout.h"

#include <gtest/gtest.h>

#include "app/menu_help.h"

using namespace tv;

// Children are one pixel wider than the client and start at -1, and neighbours share a row: the
// heading starts at 53, the top bar's last row, and the list at 72, the heading's last. The list's
// height is 400 - 96 = 304, so it ends at 376, where the panels begin. The button size 18 has no
// effect without the bar.
TEST(MainLayout, ChildrenWithoutTheAlphabetBar) {
    MainLayout l = ComputeMainLayout(600, 400, false, 18);
    EXPECT_EQ(l.topBar, QRect(-1, -1, 601, 55));
    EXPECT_TRUE(l.alphaBar.isEmpty());
    EXPECT_EQ(l.heading, QRect(-1, 53, 601, 20));
    EXPECT_EQ(l.list, QRect(-1, 72, 601, 304));
    EXPECT_EQ(l.panels[0], QRect(-1, 376, 601, 297));
    EXPECT_EQ(l.panels[1], QRect(5, 378, 300, 297));
    EXPECT_EQ(l.panels[2], QRect(320, 378, 601, 297));
}

TEST(MainLayout, TheAlphabetBarPushesHeadingAndListDownByItsButtonSize) {
    struct Case {
        int B;
    } cases[] = {{10}, {18}, {30}};
    for (const Case& c : cases) {
        MainLayout l = ComputeMainLayout(500, 300, true, c.B);
        EXPECT_EQ(l.alphaBar, QRect(-1, 54, 501, c.B - 1)) << c.B;
        EXPECT_EQ(l.heading, QRect(-1, c.B + 53, 501, 20)) << c.B;
        // The top moves down by the button size and the height shrinks by as much, so the end
        // stays at 300 - 24 = 276: for size 10, 82 + 194.
        EXPECT_EQ(l.list, QRect(-1, c.B + 72, 501, 300 - c.B - 96)) << c.B;
        // The list ends where the bottom strip begins, whatever the bar's size.
        EXPECT_EQ(l.list.bottom() + 1, l.panels[0].top() - 0) << c.B;
    }
}

// The scroll bar and the alphabet bar each add 20 to the height, independently; the width stays
// 389.
TEST(MainLayout, MinimumTrackingSizeGrowsWithScrollBarAndAlphabetBar) {
    EXPECT_EQ(MinimumTrackingSize(false, false), QSize(389, 180));
    EXPECT_EQ(MinimumTrackingSize(true, false), QSize(389, 200));
    EXPECT_EQ(MinimumTrackingSize(false, true), QSize(389, 200));
    EXPECT_EQ(MinimumTrackingSize(true, true), QSize(389, 220));
}

TEST(MenuHelp, ContextsOfItemsAndPopups) {
    using H = MenuHighlight;
    using A = MenuHelpAction;
    // In the highlight, the second value is the command, the third the popup's position and the
    // fourth that of a popup nested in it, with -1 for none. Nested contexts don't follow from
    // position alone: position 3 gives 3200, position 5 gives 1300.
    struct Case {
        MenuHighlight h;
        A::Kind kind;
        int value;
    } cases[] = {
        {{H::None, 0, -1, -1}, A::Nothing, 0},
        {{H::Command, 1025, -1, -1}, A::RunInHelpMode, 1025},
        {{H::Popup, 0, 0, -1}, A::ShowContext, 1000},  // File
        {{H::Popup, 0, 1, -1}, A::ShowContext, 2000},  // Edit
        {{H::Popup, 0, 4, -1}, A::RunCommand, 5000},   // Options: help on help
        {{H::Popup, 0, 5, -1}, A::ShowContext, 6000},  // Help
        {{H::Popup, 0, 2, 3}, A::ShowContext, 3200},   // View, Sort
        {{H::Popup, 0, 0, 5}, A::ShowContext, 1300},   // File, Print
    };
    for (const Case& c : cases) {
        A a = ResolveMenuHelp(c.h);
        EXPECT_EQ(a.kind, c.kind) << c.value;
        EXPECT_EQ(a.value, c.value);
    }
    // The accepted ids are not a range: 5100 lies between two of them and is refused.
    for (int id : {5000, 5050, 5150, 5200})
        EXPECT_TRUE(RunsInHelpMode(id)) << id;
    for (int id : {5100, 5250, 1025, 2350})
        EXPECT_FALSE(RunsInHelpMode(id)) << id;
}

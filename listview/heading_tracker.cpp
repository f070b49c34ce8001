/*
 * Turns mouse positions over the heading into cursor, capture, guide line and sort requests, and
 * turns a finished drag into new column edges. A press marks the border it picks up in the
 * columns' dragMarks; move and release find the dragged border through those marks. The tracker
 * draws nothing and sends nothing itself: the caller carries out the returned action.
 */
#include "listview/heading_tracker.h"

#include <cstdlib>

#include "core/command_ids.h"

namespace listview {

int sortCommandForChoice(int choice) {
    switch (choice) {
        case 0:
            return cmd::SortByName;
        case 1:
            return cmd::SortByCompany;
        case 3:
            return cmd::SortByCity;
        case 4:
            return cmd::SortByState;
        case 11:
            return cmd::SortByDepartment;
        case 12:
            return cmd::SortByLocation;
        default:
            return 0;
    }
}

// With edges[0] at 100 and an offset of 30, border 1 is at 70 and border 0 at -30.
int32_t borderX(const HeadingColumns& cols, int k, int32_t offset) {
    return (k == 0 ? 0 : cols.edges[k - 1]) - offset;
}

namespace {

/// The first border 1..7 within the slop of x, 0 when none.
int borderNear(const HeadingColumns& cols, int32_t offset, int x) {
    for (int k = 1; k <= 7; ++k) {
        if (std::abs(x - borderX(cols, k, offset)) <= kBorderSlop)
            return k;
    }
    return 0;
}

int draggedBorder(const HeadingColumns& cols) {
    for (int k = 1; k <= 7; ++k) {
        if (cols.dragMarks[k - 1] != 0)
            return k;
    }
    return 0;
}

}  // namespace

// A guide is given only where release would accept the drop on the left side: both use the left
// neighbour's border plus the slop as the limit.
std::optional<int> HeadingTracker::guideFor(const HeadingColumns& cols, int32_t offset,
                                            int x) const {
    const int k = draggedBorder(cols);
    if (k == 0 || x < borderX(cols, k - 1, offset) + kBorderSlop)
        return std::nullopt;
    return x;
}

HeadingAction HeadingTracker::move(const HeadingColumns& cols, int32_t offset, QPoint p,
                                   const QRect& strip) {
    HeadingAction a;
    // During a drag, moves outside the strip must go on, or the guide would stop following the
    // pointer.
    if (!strip.contains(p) && !dragging_) {
        a.cursor = HeadingCursor::Arrow;
        a.release = true;
        return a;
    }
    mouse_ = p;
    lineShown_ = false;  // the widget erases any guide line before acting on the move
    const bool inside = p.y() > strip.top() && p.y() < strip.top() + strip.height();
    // Borders are tested before captions, because the caption ranges below reach over the borders
    // by the slop and would otherwise hide the resize cursor.
    if (inside && borderNear(cols, offset, p.x()) != 0) {
        a.capture = true;
        a.cursor = HeadingCursor::Resize;
    } else if (!pressed_ && inside) {
        for (int k = 1; k <= 7; ++k) {
            const int left = k == 1 ? strip.left() : borderX(cols, k - 1, offset) - kBorderSlop;
            const int right = borderX(cols, k, offset) + kBorderSlop;
            // A column whose choice has no sort command gets no sort cursor, so the loop ends
            // without capture and the mouse is given back.
            if (p.x() >= left && p.x() <= right && sortCommandForChoice(cols.choices[k - 1])) {
                a.capture = true;
                a.cursor = HeadingCursor::Sort;
                break;
            }
        }
        if (!a.capture)
            a.release = true;
    } else if (!dragging_) {
        a.release = true;
    }
    if (dragging_) {
        a.cursor = HeadingCursor::Resize;
        a.guideX = guideFor(cols, offset, p.x());
        if (a.guideX) {
            lineShown_ = true;
            guideX_ = *a.guideX;
        }
    }
    if (a.release && a.cursor == HeadingCursor::None && !a.capture)
        a.cursor = HeadingCursor::Arrow;
    return a;
}

HeadingAction HeadingTracker::press(HeadingColumns& cols, int32_t offset, QPoint p) {
    HeadingAction a;
    mouse_ = p;
    pressed_ = true;
    // release leaves the marks as they are, so they are cleared here; otherwise draggedBorder
    // could find the border of an earlier drag.
    for (auto& m : cols.dragMarks)
        m = 0;
    a.capture = true;
    const int x = p.x();
    for (int k = 1; k <= 7; ++k) {
        const int right = borderX(cols, k, offset);
        // The strict comparisons keep sorting and dragging apart. With edges at 100 and 200 and no
        // offset, x from 103 to 197 sorts by column 2, while 98 to 102 picks up border 1.
        const bool inArea =
            k == 1 ? x < right - kBorderSlop
                   : x > borderX(cols, k - 1, offset) + kBorderSlop && x < right - kBorderSlop;
        if (inArea) {
            a.sortCommand = sortCommandForChoice(cols.choices[k - 1]);
            break;
        }
    }
    if (const int k = borderNear(cols, offset, x)) {
        cols.dragMarks[k - 1] = 1;
        dragging_ = true;
        a.cursor = HeadingCursor::Resize;
        a.guideX = guideFor(cols, offset, x);
        if (a.guideX) {
            lineShown_ = true;
            guideX_ = *a.guideX;
        }
    }
    return a;
}

HeadingDrop HeadingTracker::release(HeadingColumns& cols, int32_t offset, QPoint p,
                                    int mainClientRight) {
    mouse_ = p;
    dragging_ = false;
    lineShown_ = false;
    pressed_ = false;
    const int x = p.x();
    // Cancelling leaves the edges untouched, but the drag state above has already been reset.
    if (x > mainClientRight)
        return HeadingDrop::Cancelled;
    // Border 7 is not a drop target: its edge is always derived from edge 6 below.
    for (int k = 1; k <= 6; ++k) {
        if (cols.dragMarks[k - 1] == 0 || x < borderX(cols, k - 1, offset) + kBorderSlop)
            continue;
        const int32_t leftEdge = k == 1 ? 0 : cols.edges[k - 2];
        // With edges 100, 200, 300 and no offset, dropping border 2 at 150 stores 150 and moves
        // edge 3 to 250. A drop at 110 stores 120, the minimum width, and one at 101 is ignored by
        // the test above. Adding the offset turns the strip position back into a stored edge.
        const int32_t newEdge = x <= borderX(cols, k - 1, offset) + kMinColumnWidth
                                    ? leftEdge + kMinColumnWidth
                                    : x + offset;
        const int32_t d = cols.edges[k - 1] - newEdge;
        cols.edges[k - 1] = newEdge;
        for (int j = k + 1; j <= 6; ++j)
            cols.edges[j - 1] -= d;
        cols.edges[6] = cols.edges[5] + kLastEdgeGap;
        return HeadingDrop::EdgesChanged;
    }
    return HeadingDrop::Nothing;
}

}  // namespace listview

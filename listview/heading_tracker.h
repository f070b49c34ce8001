#pragma once
// The mouse logic of the column heading, without a widget: where the column borders and
// caption areas are on the strip, what a move, press or release over the strip means, and
// how a dragged border changes the column edges.
//
// Coordinates are strip pixels. A column edge is stored unshifted (from the left of the
// list's content); its border on the strip is the edge minus the horizontal offset.
// Edge 0 is the left end of column 1 and is always 0.

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <optional>

#include "core/command_ids.h"
#include "listview/column_config.h"

namespace listview {

inline constexpr int kHeadingHeight = 20;
inline constexpr int kMinColumnWidth = 20;
inline constexpr int kBorderSlop = 2;  // a border is hit within this many pixels
inline constexpr int kLastEdgeGap = 1500;

/// The heading reads and changes the record list's column configuration.
using HeadingColumns = ColumnConfig;

/// The sort command a click on the caption of `choice` sends the main window, 0 for none.
int sortCommandForChoice(int choice);

/// Screen position of border k (0..7) on the strip; border 0 is the left end of column 1.
int32_t borderX(const HeadingColumns& cols, int k, int32_t offset);

enum class HeadingCursor { Arrow, Resize, Sort, None };

/// What a mouse event asks of the widget.
struct HeadingAction {
    HeadingCursor cursor = HeadingCursor::None;  // None: leave the cursor as it is
    bool capture = false;                        // keep getting the mouse
    bool release = false;                        // give the mouse back
    std::optional<int> guideX;                   // draw the guide line at this x
    int sortCommand = 0;                         // send this sort command (press only)
};

/// Outcome of a release.
enum class HeadingDrop { Nothing, Cancelled, EdgesChanged };

/// State of the strip between press and release.
/// Invariant: dragging implies pressed; a drag mark is set only for the border picked up.
class HeadingTracker {
  public:
    /// Mouse moved to `p`; `strip` is the strip's client rectangle.
    HeadingAction move(const HeadingColumns& cols, int32_t offset, QPoint p, const QRect& strip);
    /// Left button went down at `p`: sorts on a caption, picks up a border near it.
    HeadingAction press(HeadingColumns& cols, int32_t offset, QPoint p);
    /// Left button came up at `p`. `mainClientRight` is the right end of the main window's
    /// client area in strip coordinates: beyond it the drag is cancelled. A drop moves the
    /// dragged edge (keeping at least 20 pixels of width) and shifts the edges to its right
    /// by the same amount, so those columns keep their widths; edge 7 ends 1500 past edge 6.
    HeadingDrop release(HeadingColumns& cols, int32_t offset, QPoint p, int mainClientRight);

    bool pressed() const { return pressed_; }
    bool dragging() const { return dragging_; }
    bool lineShown() const { return lineShown_; }
    int guideX() const { return guideX_; }
    /// The widget erased the guide line.
    void lineErased() { lineShown_ = false; }

  private:
    std::optional<int> guideFor(const HeadingColumns& cols, int32_t offset, int x) const;

    bool pressed_ = false;
    bool dragging_ = false;
    bool lineShown_ = false;
    int guideX_ = 0;
    QPoint mouse_;
};

}  // namespace listview

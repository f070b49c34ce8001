#pragma once
// Geometry of the main window's children for a client area of W x H pixels: the top bar,
// the alphabet bar (when shown), the column heading, the record list and the three bottom
// panels. Everything is one pixel left of the client edge and one pixel wider, so no
// border of a child shows at the window's edges.

#include <QRect>
#include <QSize>
#include <array>

namespace tv {

struct MainLayout {
    QRect topBar;
    QRect alphaBar;  // empty when the alphabet bar is off
    QRect heading;
    QRect list;
    std::array<QRect, 3> panels;  // 4011 strip, 4012 date and time, 4013 status text
};

/// The layout for client size W x H, with the alphabet bar on (`alpha`) of button size
/// `buttonSize` (the Bottons setting).
MainLayout ComputeMainLayout(int W, int H, bool alpha, int buttonSize);

/// The smallest size the user can drag the window to: 389 wide; 220 high with both the
/// horizontal scroll bar and the alphabet bar on, 200 with one of them, 180 with neither.
QSize MinimumTrackingSize(bool scroll, bool alpha);

}  // namespace tv

#include "app/main_layout.h"

namespace tv {

MainLayout ComputeMainLayout(int W, int H, bool alpha, int buttonSize) {
    MainLayout l;
    l.topBar = QRect(-1, -1, W + 1, 55);
    if (alpha) {
        const int B = buttonSize;
        l.alphaBar = QRect(-1, 54, W + 1, B - 1);
        l.heading = QRect(-1, B + 53, W + 1, 20);
        l.list = QRect(-1, B + 72, W + 1, H - B - 96);
    } else {
        l.heading = QRect(-1, 53, W + 1, 20);
        l.list = QRect(-1, 72, W + 1, H - 96);
    }
    // The panels are as high as the client area less the bars; the client area clips them.
    const int panelHeight = H - 103;
    l.panels[0] = QRect(-1, H - 24, W + 1, panelHeight);
    l.panels[1] = QRect(5, H - 22, 300, panelHeight);
    l.panels[2] = QRect(320, H - 22, W + 1, panelHeight);
    return l;
}

QSize MinimumTrackingSize(bool scroll, bool alpha) {
    int h = 180 + (scroll ? 20 : 0) + (alpha ? 20 : 0);
    return QSize(389, h);
}

}  // namespace tv

#include "listview/dialog_look.h"

#include <QFontMetrics>
#include <QPainter>

namespace listview {

QFont ChromeFont(const QString& family, int cellHeight, int weight) {
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    // The cell height includes the internal leading; the em size is about 13/16 of it.
    f.setPixelSize(qMax(1, cellHeight * 13 / 16));
    f.setWeight(weight >= 700 ? QFont::Bold : weight >= 600 ? QFont::DemiBold : QFont::Normal);
    return f;
}

QFont ListFont() {
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(13);
    f.setWeight(QFont::Normal);
    // Without kerning a text is as wide as its characters: the row builder measures it
    // from one table of character widths.
    f.setKerning(false);
    return f;
}

void PaintRaisedFrame(QPainter& p, const QRect& r) {
    // Coordinates as the original drew them: right and bottom are one past the last pixel.
    const int left = r.left(), top = r.top();
    const int right = r.left() + r.width(), bottom = r.top() + r.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen light(kFrameLight, 4, Qt::SolidLine, Qt::SquareCap);
    p.setPen(light);
    p.drawLine(left + 3, top + 3, left + 3, bottom - 4);
    p.drawLine(left + 3, top + 3, right - 4, top + 3);
    p.setPen(QPen(kShadowGrey, 1));
    for (int i = 0; i < 4; ++i) {
        p.drawLine(left + 1 + i, bottom - 2 - i, right - 3, bottom - 2 - i);
        p.drawLine(right - 2 - i, top + 1 + i, right - 2 - i, bottom - 2);
    }
    p.drawLine(left + 1, top + 1, left + 5, top + 5);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(left, top, right - 1, top);
    p.drawLine(left, top, left, bottom - 1);
    p.drawLine(left, bottom - 1, right - 1, bottom - 1);
    p.drawLine(right - 1, top, right - 1, bottom - 1);
    p.restore();
}

void PaintEmbossedText(QPainter& p, const QRect& r, const QString& text) {
    p.save();
    // The font is the original's; where the local sans serif runs wider, it shrinks until
    // the text fits its pane.
    QFont f = ChromeFont(QStringLiteral("MS Sans Serif"), 16, 700);
    while (f.pixelSize() > 9 && QFontMetrics(f).horizontalAdvance(text) > r.width() - 7) {
        f.setPixelSize(f.pixelSize() - 1);
    }
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(r.left() + 5, r.top(), r.width(), r.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    p.setPen(Qt::black);
    p.drawText(QRect(r.left() + 6, r.top() + 1, r.width(), r.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    p.restore();
}

}  // namespace listview

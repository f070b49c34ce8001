/*
 * Supplies the minimised window's icon, either the instance's picture or a clock face drawn on the
 * spot. MinimisedIcon renders the face at two sizes through PaintMinimisedIcon, which can also
 * paint straight into a given area.
 */
#include "listview/minimised_icon.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

#include "listview/pictures.h"

namespace listview {

QString InstanceIconName(int instance) {
    // Instances count from 0 but the names from 1, so instance 2 gives IDI_ICON3.
    if (instance >= 0 && instance <= 3)
        return QStringLiteral("IDI_ICON%1").arg(instance + 1);
    return QStringLiteral("Telvora1");
}

QColor InstanceFrameColour(int instance) {
    switch (instance) {
        case 0:
            return QColor(0, 0, 255);
        case 1:
            return QColor(128, 0, 0);
        case 2:
            return QColor(255, 0, 255);
        case 3:
            return QColor(255, 0, 0);
        default:
            return QColor(0, 0, 0);
    }
}

QIcon InstanceIcon(int instance) {
    QIcon icon;
    for (int s : {32, 64})
        icon.addPixmap(Picture(InstanceIconName(instance), QSize(s, s)));
    return icon;
}

void PaintMinimisedIcon(QPainter& p, const QRect& r, int instance, bool showTime,
                        const QString& shortTime) {
    if (!showTime) {
        p.drawPixmap(r.topLeft(), Picture(InstanceIconName(instance), r.size()));
        return;
    }
    p.save();
    p.fillRect(r, InstanceFrameColour(instance));
    // The frame is 4 pixels wide at both sizes, leaving a black face of 24 pixels in a 32-pixel
    // icon and 56 in a 64-pixel one.
    p.fillRect(r.adjusted(4, 4, -4, -4), Qt::black);
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The text scales with the height: 10 pixels at 32, 20 at 64, and never below 6.
    f.setPixelSize(qMax(6, r.height() * 10 / 32));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 255, 0));
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, shortTime);
    p.restore();
}

QIcon MinimisedIcon(int instance, bool showTime, const QString& shortTime) {
    if (!showTime)
        return InstanceIcon(instance);
    QIcon icon;
    for (int s : {32, 64}) {
        QPixmap pm(s, s);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        PaintMinimisedIcon(p, QRect(0, 0, s, s), instance, true, shortTime);
        // Painting must end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace listview

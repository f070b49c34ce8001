/*
 * Finds pictures by name among the compiled-in SVG resources and renders them to pixmaps or
 * cursors. Every lookup goes through pathOf, which registers the resources first.
 */
#include "listview/pictures.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library must be registered by hand, at global scope.
static void RegisterPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace listview {

namespace {

QString pathOf(const QString& name) {
    // The static initialiser runs on the first call only; the comma expression yields true after
    // registering.
    static const bool registered = (RegisterPictures(), true);
    (void)registered;
    return QStringLiteral(":/pictures/") + name + QStringLiteral(".svg");
}

}  // namespace

bool HasPicture(const QString& name) {
    return QFile::exists(pathOf(name));
}

QPixmap Picture(const QString& name, QSize size) {
    QSvgRenderer r(pathOf(name));
    if (!r.isValid())
        return {};
    // A default QSize is invalid, which selects the SVG's own size.
    if (!size.isValid())
        size = r.defaultSize();
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    r.render(&p);
    return pm;
}

QPixmap Picture(const QString& name) {
    return Picture(name, QSize());
}

QCursor SortCursor() {
    // The hot spot is 3 pixels right and 1 down.
    return QCursor(Picture(QStringLiteral("SORT")), 3, 1);
}
QCursor HandCursor() {
    return QCursor(Picture(QStringLiteral("HAND")), 9, 1);
}

}  // namespace listview

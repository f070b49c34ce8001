#pragma once
// The program's own pictures (resources/pictures), addressed by the resource names the
// windows use: button faces ("ADDO", "ADDI", ...), the "SORT" and "HAND" cursors and the
// instance icons ("IDI_ICON1" ... "IDI_ICON4", "Telvora1").

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace listview {

/// Whether a picture of that name exists.
bool HasPicture(const QString& name);

/// The picture at its own size (a null pixmap when there is none).
QPixmap Picture(const QString& name);

/// The picture drawn at `size`.
QPixmap Picture(const QString& name, QSize size);

/// The "SORT" and "HAND" cursors of the column heading and the top bar.
QCursor SortCursor();
QCursor HandCursor();

}  // namespace listview

#pragma once
// The minimised main window: its icon by running instance and, when the time is to be
// shown, a black face with a frame in the instance's colour and the time in green.

#include <QColor>
#include <QIcon>
#include <QRect>
#include <QString>

class QPainter;

namespace listview {

/// "IDI_ICON1" .. "IDI_ICON4" for instances 0-3, "Telvora1" for later ones.
QString InstanceIconName(int instance);

/// The frame colour of the time face: blue, dark red, magenta, red; black for later ones.
QColor InstanceFrameColour(int instance);

/// The instance's icon (also given when the system asks for the icon to drag).
QIcon InstanceIcon(int instance);

/// Paints the icon area `r`: the instance's icon, or with `showTime` the time face.
void PaintMinimisedIcon(QPainter& p, const QRect& r, int instance, bool showTime,
                        const QString& shortTime);

/// The icon the minimised window shows: PaintMinimisedIcon at 32 x 32 (and 64 x 64).
QIcon MinimisedIcon(int instance, bool showTime, const QString& shortTime);

}  // namespace listview

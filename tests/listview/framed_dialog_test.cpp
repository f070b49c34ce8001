// Dialogs' shared behaviour on a real dialog: pressing on the background and dragging
// moves the dialog with the cross cursor; pressing on a control does not; closing the
// window acts as Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "listview/framed_dialog.h"

namespace {

void mouse(QWidget* w, QEvent::Type type, QPoint local, QPoint global) {
    QMouseEvent e(type, QPointF(local), QPointF(global), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(FramedDialog, DraggingTheBackgroundMovesTheDialog) {
    listview::FramedDialog d(nullptr);
    auto* button = new QPushButton(QStringLiteral("OK"), &d);
    button->setGeometry(100, 60, 60, 24);
    d.resize(240, 120);
    d.move(200, 150);
    d.show();
    const QPoint start = d.pos();
    const QPoint at = d.mapToGlobal(QPoint(10, 10));
    mouse(&d, QEvent::MouseButtonPress, QPoint(10, 10), at);
    EXPECT_EQ(d.cursor().shape(), Qt::CrossCursor);
    mouse(&d, QEvent::MouseMove, QPoint(40, 30), at + QPoint(30, 20));
    mouse(&d, QEvent::MouseButtonRelease, QPoint(40, 30), at + QPoint(30, 20));
    EXPECT_EQ(d.pos(), start + QPoint(30, 20));
    EXPECT_NE(d.cursor().shape(), Qt::CrossCursor);

    // A press on a control is the control's; the dialog stays.
    const QPoint moved = d.pos();
    const QPoint onButton = button->mapToGlobal(QPoint(5, 5));
    mouse(button, QEvent::MouseButtonPress, QPoint(5, 5), onButton);
    mouse(button, QEvent::MouseMove, QPoint(45, 25), onButton + QPoint(40, 20));
    mouse(button, QEvent::MouseButtonRelease, QPoint(45, 25), onButton + QPoint(40, 20));
    EXPECT_EQ(d.pos(), moved);

    // Closing the window is Cancel.
    d.close();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

}  // namespace

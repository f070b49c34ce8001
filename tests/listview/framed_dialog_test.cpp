// Dialogs' shared behaviour on a real dialog: pressing on the background and dragging
// moves the dialog with the cross cursor; pressing on a control does not; closing the
// window acts as Cancel; greyed controls still show their text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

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

// A greyed control keeps its text readable on the dialog's light grey, as dark grey text
// (a greyed "Select All" of the search dialog, the add dialog's "Ditto Fields"): the
// darkest pixel of the control's text is far darker than the background.
TEST(FramedDialog, GreyedControlsShowTheirTextInDarkGrey) {
    struct Case {
        const char* what;
        std::function<QWidget*(QWidget*)> make;
    } cases[] = {
        {"check box", [](QWidget* p) { return new QCheckBox(QStringLiteral("Select All"), p); }},
        {"radio button",
         [](QWidget* p) { return new QRadioButton(QStringLiteral("Prefix 1"), p); }},
        {"label", [](QWidget* p) { return new QLabel(QStringLiteral("Records Searched:"), p); }},
        {"push button",
         [](QWidget* p) { return new QPushButton(QStringLiteral("Ditto Fields"), p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listview::FramedDialog d(nullptr);
        QWidget* w = c.make(&d);
        w->setGeometry(20, 20, 160, 26);
        w->setEnabled(false);
        d.resize(220, 80);
        d.show();
        QApplication::processEvents();
        const QImage shot = w->grab().toImage();
        int darkest = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        // The frame of a check box or button may be drawn darker still; the text must reach
        // at least this grey somewhere.
        EXPECT_LE(darkest, 140);
        const QColor text = w->palette().color(QPalette::Disabled, w->foregroundRole());
        EXPECT_LE(qGray(text.rgb()), 140) << text.name().toStdString();
    }
}

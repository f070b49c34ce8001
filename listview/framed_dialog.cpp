/*
 * Gives dialogs a plain grey face with a raised frame and lets the user drag them by that
 * background. A press offers the move to the window system first; when that is declined, the grab
 * point is recorded and later moves and the release are handled here until the left button comes
 * up.
 */
#include "listview/framed_dialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "listview/dialog_look.h"

namespace listview {

DialogDragMove::DialogDragMove(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
    dialog->installEventFilter(this);
}

bool DialogDragMove::eventFilter(QObject* watched, QEvent* event) {
    if (watched != dialog_)
        return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton)
                return false;
            dialog_->setCursor(Qt::CrossCursor);
            dialog_->activateWindow();
            dialog_->setFocus();
            QWindow* w = dialog_->windowHandle();
            // When the system takes over the move, moving_ stays false, so mouse moves that still
            // arrive here are passed on instead of moving the dialog twice.
            if (w && w->startSystemMove())
                return true;
            moving_ = true;
            // Measured from the frame's corner because move() places the frame. A press at (310,
            // 220) on a dialog at (300, 200) gives (10, 20); the pointer at (350, 260) then puts
            // the dialog at (340, 240).
            grab_ = e->globalPosition().toPoint() - dialog_->frameGeometry().topLeft();
            return true;
        }
        case QEvent::MouseMove: {
            if (!moving_)
                return false;
            auto* e = static_cast<QMouseEvent*>(event);
            dialog_->move(e->globalPosition().toPoint() - grab_);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton)
                return false;
            dialog_->unsetCursor();
            // The release is consumed only if it ends a move made here.
            const bool was = moving_;
            moving_ = false;
            return was;
        }
        default:
            return false;
    }
}

FramedDialog::FramedDialog(QWidget* owner) : QDialog(owner) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kDialogGrey);
    pal.setColor(QPalette::Button, kDialogGrey);
    // Greyed controls still show their text: the style's disabled grey is nearly the
    // background's.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, kGreyedText);
    setPalette(pal);
    new DialogDragMove(this);
}

void FramedDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kDialogGrey);
    PaintRaisedFrame(p, rect());
}

}  // namespace listview

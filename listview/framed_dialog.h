#pragma once
// The look and feel every dialog of the program shares: a light grey background with the
// raised frame, and the left button pressed on the background moves the dialog (with the
// cross cursor) as if its caption had been dragged. Closing the window acts as Cancel
// (QDialog's reject). Dialogs derive from FramedDialog, or install DialogDragMove on a
// dialog of their own.

#include <QDialog>
#include <QObject>
#include <QPoint>

namespace listview {

/// Moves a window when the left button is pressed on its background (not on a child)
/// and dragged. Uses the window system's move when there is one, else follows the mouse.
class DialogDragMove : public QObject {
  public:
    /// Installs itself on `dialog` (and is owned by it).
    explicit DialogDragMove(QWidget* dialog);

    bool moving() const { return moving_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* dialog_;
    bool moving_ = false;
    QPoint grab_;  // where the press was, relative to the dialog's top-left corner
};

class FramedDialog : public QDialog {
  public:
    explicit FramedDialog(QWidget* owner);

  protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace listview

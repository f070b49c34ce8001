#pragma once
// The column heading (control 4014): a strip 20 pixels high above the record list with
// the captions of the seven columns and grooves at their borders. It scrolls with the
// list, lets the user drag a column's right border, and sorts the list when the caption
// of a column with an index tag is clicked. The mouse logic is HeadingTracker's.

#include <QCursor>
#include <QWidget>
#include <array>
#include <functional>

#include "listview/heading_tracker.h"

namespace tv {
class App;
}

namespace listview {

class RecordList;

class ColumnHeading : public QWidget {
  public:
    /// `columns` is the record list's configuration, which a drag changes; the captions
    /// come from the settings' column captions. All must outlive the widget.
    ColumnHeading(tv::App& app, ColumnConfig& columns, RecordList& list, QWidget* parent);

    /// Sends a command to the main window (the sort commands); set by whoever builds the
    /// main window's children.
    std::function<void(int command, long lParam)> sendToMain;
    /// The record list's widget: it gets the focus and the keys typed on the strip.
    void setListWidget(QWidget* w) { listWidget_ = w; }

    /// The captions' font: bold "MS Sans Serif" of cell height 16.
    static QFont CaptionFont();

    /// Draws the strip into `r` (the owner-draw request of control 4014).
    void paintHeading(QPainter& p, const QRect& r);

    /// The pixels rows and captions are shifted left by (from the list when its horizontal
    /// bar is on, else the last value).
    int horizontalOffset();
    /// The offset goes back to 0 (the display options were saved).
    void resetOffset() { offset_ = 0; }

    /// The captions of the seven columns as shown, and where caption k (0-6) is drawn.
    QStringList captions() const;
    QRect captionRect(int k);

    const HeadingTracker& tracker() const { return tracker_; }
    /// The guide line shown while a border is dragged (a child of the main window).
    QWidget* guideLine() const { return guide_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void apply(const HeadingAction& a);
    void showGuide(int x);
    void hideGuide();

    tv::App& app_;
    ColumnConfig& columns_;
    RecordList& list_;
    QWidget* listWidget_ = nullptr;
    QWidget* guide_ = nullptr;
    HeadingTracker tracker_;
    QCursor sortCursor_;  // made once: the mouse moves often
    int offset_ = 0;
};

}  // namespace listview

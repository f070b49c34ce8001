#pragma once
// The record list's widget (control 4016): paints the rows the RecordList holds at its tab
// stops, owns the separate 0-100 vertical bar the program drives (and the horizontal bar
// when the horizontal scroll option is on), and forwards keys, mouse and bar requests to
// ListInput. No list logic lives here.

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "core/command_ids.h"
#include "listview/list_input.h"
#include "listview/record_list.h"

class QScrollBar;

namespace listview {

class RecordListWidget : public QWidget, public RecordListView {
    Q_OBJECT
  public:
    /// `list` and `input` must outlive the widget. The widget registers itself as the
    /// list's view and reports its client size and font to it.
    RecordListWidget(RecordList& list, ListInput& input, QWidget* parent = nullptr);
    ~RecordListWidget() override;

    /// Where the list's background colour comes from (read at every paint, so a colour
    /// the user chooses shows at the next repaint).
    void setBackground(std::function<QColor()> source) { background_ = std::move(source); }
    QColor listColour() const { return background_ ? background_() : QColor(0, 128, 128); }

    /// The row under the point `y` of the client area, -1 below the rows.
    int rowAt(int y) const;
    /// The rectangle of the row area (without the bars).
    QRect clientRect() const;

    /// The rectangle of row `row` in the client area.
    QRect rowRect(int row) const;
    const RecordList& list() const { return list_; }

    QScrollBar* verticalBar() const { return vbar_; }
    QScrollBar* horizontalBar() const { return hbar_; }

    // RecordListView
    void listChanged(bool erase) override;
    void layoutBars() override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void changeEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }
    bool focusNextPrevChild(bool) override { return false; }  // Tab is the list's key

  private:
    void syncBars();
    void announceSelection();
    void onVerticalAction(int action);
    void onHorizontalAction(int action);

    RecordList& list_;
    ListInput& input_;
    QScrollBar* vbar_;
    QScrollBar* hbar_;
    std::function<QColor()> background_;
    QTimer autoScroll_;  // repeats AutoScrollStep while a drag is held past the top or bottom
    bool syncing_ = false;
    // The selection a screen reader last heard of: its row and record.
    int announcedRow_ = -1;
    long announcedRecord_ = 0;
};

}  // namespace listview

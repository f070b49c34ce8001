/*
 * Turns Qt events into requests to input_ and paints what the list holds. When the list reports a
 * change through listChanged, the bars are moved to its positions, a paint is scheduled and
 * accessibility clients hear of a new selection. layoutBars places the bars by the list's flags
 * and reports the space left back to the list. While syncBars runs, syncing_ makes both bar
 * handlers ignore what it causes.
 */
#include "listview/record_list_widget.h"

#include <QAccessible>
#include "core/command_ids.h"
#include "listview/dialog_look.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

namespace listview {
namespace {

// Qt sends Backtab for Shift+Tab, so both directions arrive as Tab. A modifier pressed alone gets
// its own value and is not mistaken for Other.
ListKey MapKey(int key) {
    switch (key) {
        case Qt::Key_Backspace:
            return ListKey::Backspace;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return ListKey::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return ListKey::Enter;
        case Qt::Key_PageUp:
            return ListKey::PageUp;
        case Qt::Key_PageDown:
            return ListKey::PageDown;
        case Qt::Key_End:
            return ListKey::End;
        case Qt::Key_Home:
            return ListKey::Home;
        case Qt::Key_Left:
            return ListKey::Left;
        case Qt::Key_Right:
            return ListKey::Right;
        case Qt::Key_Up:
            return ListKey::Up;
        case Qt::Key_Down:
            return ListKey::Down;
        case Qt::Key_Insert:
            return ListKey::Insert;
        case Qt::Key_Delete:
            return ListKey::Delete;
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
            return ListKey::Modifier;
        default:
            return ListKey::Other;
    }
}

}  // namespace

RecordListWidget::RecordListWidget(RecordList& list, ListInput& input, QWidget* parent)
    : QWidget(parent),
      list_(list),
      input_(input),
      vbar_(new QScrollBar(Qt::Vertical, this)),
      hbar_(new QScrollBar(Qt::Horizontal, this)) {
    setProperty("controlId", ctl::RecordList);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Both bars keep a fixed 0-100 scale, so their values are not row numbers. NoFocus leaves the
    // keyboard with the list when a bar is clicked.
    for (QScrollBar* bar : {vbar_, hbar_}) {
        bar->setRange(0, 100);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
    }
    connect(vbar_, &QScrollBar::actionTriggered, this, &RecordListWidget::onVerticalAction);
    // A drag of the vertical thumb reaches the list only here, on release.
    connect(vbar_, &QScrollBar::sliderReleased, this,
            [this] { input_.verticalRequest(VScroll::ThumbPosition, vbar_->sliderPosition()); });
    connect(hbar_, &QScrollBar::actionTriggered, this, &RecordListWidget::onHorizontalAction);
    autoScroll_.setInterval(60);
    connect(&autoScroll_, &QTimer::timeout, this, [this] { input_.AutoScrollStep(); });
    // The view is set before the font because setFont can raise a FontChange at once, and
    // changeEvent then calls into the list. The explicit list_.setFont covers a font that did not
    // change and raised no event.
    list_.setView(this);
    setFont(ListFont());
    list_.setFont(font());
    layoutBars();
}

RecordListWidget::~RecordListWidget() {
    list_.setView(nullptr);
}

// Goes by the list's flags because a bar's isVisible is also false while its parent is hidden.
// Sizes stop at 0 when the widget is smaller than a bar.
QRect RecordListWidget::clientRect() const {
    int w = width() - (list_.verticalBarVisible() ? vbar_->sizeHint().width() : 0);
    int h = height() - (list_.horizontalBarVisible() ? hbar_->sizeHint().height() : 0);
    return QRect(0, 0, std::max(0, w), std::max(0, h));
}

// With a line height of 16, y = 40 gives row 2, or -1 if there are only two rows. Negative y is
// handled first because -5 / 16 would round to row 0.
int RecordListWidget::rowAt(int y) const {
    if (y < 0)
        return -1;
    const int row = y / list_.lineHeight();
    return row < list_.rowCount() ? row : -1;
}

void RecordListWidget::layoutBars() {
    const int vw = vbar_->sizeHint().width();
    const int hh = hbar_->sizeHint().height();
    const bool hOn = list_.horizontalBarVisible();
    const bool vOn = list_.verticalBarVisible();
    // With both bars on, each is shortened by the other's thickness so that they do not overlap in
    // the corner.
    vbar_->setGeometry(width() - vw, 0, vw, height() - (hOn ? hh : 0));
    hbar_->setGeometry(0, height() - hh, width() - (vOn ? vw : 0), hh);
    vbar_->setVisible(vOn);
    hbar_->setVisible(hOn);
    const QRect c = clientRect();
    list_.setClientSize(c.width(), c.height());
}

void RecordListWidget::syncBars() {
    syncing_ = true;
    // isHidden being equal to the wanted visibility means the two disagree, so the layout runs
    // only when a bar must appear or vanish.
    if (vbar_->isHidden() == list_.verticalBarVisible() ||
        hbar_->isHidden() == list_.horizontalBarVisible())
        layoutBars();
    {
        const QSignalBlocker b1(vbar_);
        vbar_->setValue(list_.verticalBarPos());
        const QSignalBlocker b2(hbar_);
        hbar_->setValue(list_.HorizontalPos);
    }
    syncing_ = false;
}

void RecordListWidget::listChanged(bool erase) {
    if (erase)
        list_.EraseOnce = true;
    syncBars();
    update();
    announceSelection();
}

QRect RecordListWidget::rowRect(int row) const {
    const QRect area = clientRect();
    return QRect(area.left(), row * list_.lineHeight(), area.width(), list_.lineHeight());
}

// Compares row and record, so scrolling counts as a change: if row 3 stays selected while its
// record goes from 12 to 22, it is announced again. The pair is remembered even when no
// accessibility client is active.
void RecordListWidget::announceSelection() {
    const int row = list_.selectedRow();
    const long record =
        row >= 0 && row < static_cast<int>(list_.rows().size()) ? list_.rows()[row].recno : 0;
    if (row == announcedRow_ && record == announcedRecord_)
        return;
    announcedRow_ = row;
    announcedRecord_ = record;
    if (row < 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(row);
    QAccessible::updateAccessibility(&selection);
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(row);
        QAccessible::updateAccessibility(&focus);
    }
}

void RecordListWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = clientRect();
    list_.takeErase();  // Qt paints into a back buffer: the whole area is painted every time
    p.fillRect(area, listColour());
    p.setClipRect(area);
    p.setFont(font());
    const int lh = list_.lineHeight();
    const int offset = list_.HorizontalOffset();
    const QFontMetrics fm(font());
    const QPalette& pal = palette();
    const auto& rows = list_.rows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const QRect rowRect(0, i * lh, area.width(), lh);
        if (rowRect.top() >= area.bottom())
            break;
        const bool selected = i == list_.selectedRow();
        if (selected)
            p.fillRect(rowRect, pal.color(QPalette::Highlight));
        p.setPen(selected ? pal.color(QPalette::HighlightedText) : QColor(Qt::black));
        const QStringList fields = rows[i].text.split(QLatin1Char('\t'));
        for (int j = 0; j < fields.size() && j <= kColumns; ++j) {
            // The first field starts 2 pixels in and field j at tab stop j - 1, so up to kColumns
            // + 1 fields are drawn.
            const int x = (j == 0 ? 2 : list_.tabStopPixels(j - 1)) - offset;
            p.drawText(x, rowRect.top() + fm.ascent(), fields[j]);
        }
        if (selected && hasFocus()) {
            p.setPen(QPen(pal.color(QPalette::HighlightedText), 1, Qt::DotLine));
            // A one-pixel outline reaches one pixel past its rectangle at the right and bottom, so
            // it is shrunk to stay inside the row.
            p.drawRect(rowRect.adjusted(0, 0, -1, -1));
        }
    }
}

void RecordListWidget::resizeEvent(QResizeEvent*) {
    layoutBars();
}

// Accepting every key keeps it from going on to the parent. Tab gets here because
// focusNextPrevChild answers false.
void RecordListWidget::keyPressEvent(QKeyEvent* e) {
    input_.keyDown(MapKey(e->key()), e->modifiers() & Qt::ControlModifier, e->text());
    e->accept();
}

// Key releases (and so the characters) are consumed: the list has no search of its own.
void RecordListWidget::keyReleaseEvent(QKeyEvent* e) {
    e->accept();
}

void RecordListWidget::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    const int row = rowAt(e->position().toPoint().y());
    if (e->button() == Qt::RightButton)
        input_.rightPress(row);
    else if (e->button() == Qt::LeftButton)
        input_.leftPress(row);
}

void RecordListWidget::mouseReleaseEvent(QMouseEvent* e) {
    autoScroll_.stop();
    if (e->button() == Qt::RightButton)
        input_.rightRelease();
}

void RecordListWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        input_.doubleClick(rowAt(e->position().toPoint().y()));
}

void RecordListWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton))
        return;
    const int y = e->position().toPoint().y();
    // The rows may end above the client area's edge: 5 rows of 16 pixels in a height of 200 give
    // 80, and y = 80 is already outside.
    const int bottom = std::min(clientRect().height(), list_.rowCount() * list_.lineHeight());
    if (y < 0 || y >= bottom) {
        if (list_.rowCount() > 0)
            list_.selectRow(y < 0 ? 0 : list_.rowCount() - 1);
        // The first step runs at once and the timer repeats it, so scrolling goes on while the
        // mouse rests. A running timer is left alone, or each mouse move would add a step and
        // restart the interval.
        if (!autoScroll_.isActive()) {
            input_.AutoScrollStep();
            autoScroll_.start();
        }
        return;
    }
    autoScroll_.stop();
    // Inside the rows a drag counts as a new press on the row under the pointer.
    input_.leftPress(rowAt(y));
}

void RecordListWidget::wheelEvent(QWheelEvent* e) {
    // Qt reports 120 per notch, positive when turned away from the user, so 240 becomes -2.
    const int notches = -e->angleDelta().y() / 120;
    if (notches != 0)
        input_.wheel(notches);
    e->accept();
}

void RecordListWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        list_.setFont(font());
        list_.repaint(true);
    }
    QWidget::changeEvent(e);
}

// Qt raises actionTriggered after moving the slider position but before making it the value, so
// putting the position back at the end also decides the value.
void RecordListWidget::onVerticalAction(int action) {
    if (syncing_)
        return;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            input_.verticalRequest(VScroll::LineUp);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            input_.verticalRequest(VScroll::LineDown);
            break;
        case QAbstractSlider::SliderPageStepSub:
            input_.verticalRequest(VScroll::PageUp);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            input_.verticalRequest(VScroll::PageDown);
            break;
        case QAbstractSlider::SliderToMinimum:
            input_.verticalRequest(VScroll::Top);
            break;
        case QAbstractSlider::SliderToMaximum:
            input_.verticalRequest(VScroll::Bottom);
            break;
        case QAbstractSlider::SliderMove:
            return;  // the thumb follows the mouse; the list waits
        default:
            break;
    }
    // The bar shows where the list is, not where the click would have moved it.
    vbar_->setSliderPosition(list_.verticalBarPos());
}

// Unlike the vertical bar, this one passes thumb moves on during the drag. Jumps to either end go
// out as thumb positions too.
void RecordListWidget::onHorizontalAction(int action) {
    if (syncing_)
        return;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            input_.horizontalRequest(HScroll::LineLeft);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            input_.horizontalRequest(HScroll::LineRight);
            break;
        case QAbstractSlider::SliderPageStepSub:
            input_.horizontalRequest(HScroll::PageLeft);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            input_.horizontalRequest(HScroll::PageRight);
            break;
        case QAbstractSlider::SliderMove:
        case QAbstractSlider::SliderToMinimum:
        case QAbstractSlider::SliderToMaximum:
            input_.horizontalRequest(HScroll::ThumbPosition, hbar_->sliderPosition());
            break;
        default:
            break;
    }
    hbar_->setSliderPosition(list_.HorizontalPos);
}

}  // namespace listview

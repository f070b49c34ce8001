/*
 * Draws the captions and grooves above the record list and turns mouse events on them into column
 * resizing and sorting. Mouse positions go to the tracker, whose answer says which cursor to show,
 * where the guide line belongs and whether a sort command is due. A finished drag changes the
 * shared column configuration, after which the list is laid out again. Drawing and mouse handling
 * use the same horizontal offset, so hits match what is on screen.
 */
#include "listview/column_heading.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/app.h"
#include "listview/dialog_look.h"
#include "listview/pictures.h"
#include "listview/record_list.h"

namespace listview {

ColumnHeading::ColumnHeading(tv::App& app, ColumnConfig& columns, RecordList& list, QWidget* parent)
    : QWidget(parent), app_(app), columns_(columns), list_(list), sortCursor_(SortCursor()) {
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Qt does not clear the background with this attribute set, so paintHeading has to fill the
    // whole strip itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent) {
        guide_ = new QWidget(parent);
        guide_->setAutoFillBackground(true);
        QPalette pal = guide_->palette();
        pal.setColor(QPalette::Window, Qt::black);
        guide_->setPalette(pal);
        // The line lies over the heading and the list, so it must let mouse events through or it
        // would interrupt the drag it marks.
        guide_->setAttribute(Qt::WA_TransparentForMouseEvents);
        guide_->hide();
    }
}

int ColumnHeading::horizontalOffset() {
    // With the setting off, the last offset stays in use until resetOffset is called.
    if (app_.settings.Scroll)
        offset_ = list_.HorizontalOffset();
    return offset_;
}

QFont ColumnHeading::CaptionFont() {
    return ChromeFont(QStringLiteral("MS Sans Serif"), 16, 700);
}

void ColumnHeading::paintHeading(QPainter& p, const QRect& r) {
    const int offset = horizontalOffset();
    p.save();
    p.fillRect(r, kDialogGrey);
    p.setFont(CaptionFont());
    const int top = r.top(), bottom = r.top() + r.height() - 1;
    p.setPen(Qt::white);
    p.drawLine(r.left() - 1, top, r.right() + 1, top);
    p.setPen(kShadowGrey);
    p.drawLine(r.left() - 1, bottom, r.right() + 1, bottom);
    // Only the six inner borders get a groove, three pixels wide: grey, black and white at x - 1,
    // x and x + 1.
    for (int k = 1; k <= 6; ++k) {
        const int x = borderX(columns_, k, offset);
        p.setPen(kShadowGrey);
        p.drawLine(x - 1, top, x - 1, bottom);
        p.setPen(Qt::black);
        p.drawLine(x, top, x, bottom);
        p.setPen(Qt::white);
        p.drawLine(x + 1, top, x + 1, bottom);
    }
    p.setPen(Qt::black);
    for (int k = 1; k <= 7; ++k) {
        // A caption starts 5 pixels right of its column's left border: borders at 100 and 180 give
        // an area from 105, 75 wide. captionRect uses the same sum with k counted from 0.
        const int left = borderX(columns_, k - 1, offset) + 5;
        const int right = borderX(columns_, k, offset);
        const int choice = columns_.choices[k - 1];
        // A column 5 pixels wide or less has no room for a caption and is skipped, as is a choice
        // outside the caption table.
        if (right <= left || choice < 0 || choice >= tv::kColumnCount)
            continue;
        const QRect area(left, r.top(), right - left, r.height());
        p.save();
        p.setClipRect(area);
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   app_.settings.ColumnCaptions[choice]);
        p.restore();
    }
    p.restore();
}

void ColumnHeading::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintHeading(p, rect());
}

void ColumnHeading::apply(const HeadingAction& a) {
    switch (a.cursor) {
        case HeadingCursor::Arrow:
            setCursor(Qt::ArrowCursor);
            break;
        case HeadingCursor::Resize:
            setCursor(Qt::SizeHorCursor);
            break;
        case HeadingCursor::Sort:
            setCursor(sortCursor_);
            break;
        case HeadingCursor::None:
            break;
    }
    if (a.guideX)
        showGuide(*a.guideX);
}

void ColumnHeading::showGuide(int x) {
    if (!guide_)
        return;
    // The guide is a sibling of this widget, so x is mapped to the parent. Its height runs on past
    // the strip over the list's client area.
    const QPoint at = mapTo(parentWidget(), QPoint(x, 0));
    guide_->setGeometry(at.x(), at.y(), 1, height() + list_.clientHeight());
    guide_->raise();
    guide_->show();
}

void ColumnHeading::hideGuide() {
    if (guide_)
        guide_->hide();
    // The tracker is told even when there is no guide widget.
    tracker_.lineErased();
}

void ColumnHeading::mouseMoveEvent(QMouseEvent* e) {
    if (!app_.mainWindowActive)
        return;
    // The old line goes first; apply shows it again only if the tracker's answer carries a new
    // position.
    hideGuide();
    apply(tracker_.move(columns_, horizontalOffset(), e->position().toPoint(), rect()));
}

void ColumnHeading::mousePressEvent(QMouseEvent* e) {
    if (!app_.mainWindowActive || e->button() != Qt::LeftButton)
        return;
    if (list_.rowCount() < list_.RowCount)
        list_.EraseOnce = true;
    const HeadingAction a = tracker_.press(columns_, horizontalOffset(), e->position().toPoint());
    apply(a);
    if (a.sortCommand) {
        if (sendToMain)
            sendToMain(a.sortCommand, 0);
    }
}

void ColumnHeading::mouseReleaseEvent(QMouseEvent* e) {
    if (!app_.mainWindowActive || e->button() != Qt::LeftButton)
        return;
    hideGuide();
    QWidget* main = window();
    // The main window's right edge in this widget's coordinates: a window 800 wide with the strip
    // at x = 5 gives 795.
    const int mainClientRight = main->width() - mapTo(main, QPoint(0, 0)).x();
    const HeadingDrop drop =
        tracker_.release(columns_, horizontalOffset(), e->position().toPoint(), mainClientRight);
    if (drop == HeadingDrop::Cancelled)
        setCursor(Qt::ArrowCursor);
    if (drop != HeadingDrop::EdgesChanged)
        return;
    if (list_.rowCount() > 0) {
        repaint();
        // The selection is read before the new layout and put back last, after the list has been
        // shown again from the record in its top row.
        const int selected = list_.selectedRow();
        list_.RecomputeLayout();
        list_.EraseOnce = true;
        list_.ShowFromRecord(list_.RecordOfRow(0));
        list_.selectRow(selected);
    } else {
        list_.EraseOnce = true;
        list_.RecomputeLayout();
        list_.repaint(true);
    }
    update();
}

void ColumnHeading::keyPressEvent(QKeyEvent* e) {
    if (!listWidget_)
        return QWidget::keyPressEvent(e);
    // Focus moves to the list before the key is sent on, so the key that was typed here still
    // takes effect there and later ones go there directly.
    listWidget_->setFocus();
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(),
                   static_cast<ushort>(e->count()));
    QApplication::sendEvent(listWidget_, &copy);
}

QStringList ColumnHeading::captions() const {
    QStringList out;
    for (int k = 0; k < tv::kListColumns; ++k) {
        const int choice = columns_.choices[k];
        // A choice past the caption table gives an empty string, so the result keeps one entry per
        // column.
        out << (choice < tv::kColumnCount ? app_.settings.ColumnCaptions[choice] : QString());
    }
    return out;
}

QRect ColumnHeading::captionRect(int k) {
    const int offset = horizontalOffset();
    const int left = borderX(columns_, k, offset) + 5;
    const int right = borderX(columns_, k + 1, offset);
    return QRect(left, 0, std::max(0, right - left), height());
}

}  // namespace listview

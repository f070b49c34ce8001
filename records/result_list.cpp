/*
 * Implements the list of found records, whose rows are tab-separated texts that a delegate paints
 * in columns. addRow() stores the record number with the item, and recordOfRow() gives it back, so
 * rows can be removed without a separate table to keep in step. Right clicks are replayed as left
 * clicks before the record information is asked for.
 */
#include "records/result_list.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace records {

namespace {

constexpr int kStops[] = {80, 140, 200, 260};  // quarter dialog units
constexpr int kExtent = 340;
constexpr int kRecnoRole = Qt::UserRole + 1;

// Dialog units are a quarter of the average character width, so callers multiply by this value and
// divide by 4: at 8 pixels, stop 80 lies at 160 and the extent of 340 is 680 pixels.
int quarterUnit(const QFont& f) {
    return std::max(1, QFontMetrics(f).averageCharWidth());
}

// Paints a row's tab-separated parts at the tab stops.
class TabStopDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString text = o.text;
        // With the text taken out, the style draws only the rest of the row, such as the
        // selection; the parts are painted over it below.
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        p->save();
        p->setPen(o.state & QStyle::State_Selected ? o.palette.color(QPalette::HighlightedText)
                                                   : o.palette.color(QPalette::Text));
        const int unit = quarterUnit(o.font);
        const QStringList parts = text.split(u'\t');
        // As tabbed text is drawn: each part after a tab starts at the first tab stop right
        // of where the text so far ends, so a long part pushes the next one on instead of
        // being cut.
        const QFontMetrics fm(o.font);
        const int origin = o.rect.left() + 2;
        int x = origin;
        for (int i = 0; i < parts.size(); ++i) {
            // With 8 pixel characters and origin 2, the stops lie at 162, 282, 402 and 522. If the
            // first part ends at 106, the second starts at 162; if it ends at 176, the second
            // starts at 282. Past the last stop, a gap of two spaces separates the parts.
            if (i > 0) {
                int next = 0;
                for (int stop : kStops)
                    if (origin + stop * unit / 4 > x) {
                        next = origin + stop * unit / 4;
                        break;
                    }
                x = next ? next : x + fm.horizontalAdvance(u' ') * 2;
            }
            p->drawText(QRect(x, o.rect.top(), o.rect.right() - x, o.rect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
            x += fm.horizontalAdvance(parts[i]) + fm.horizontalAdvance(u' ');
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The width is fixed whatever the text, which fits the uniform item sizes set for the
        // list.
        s.setWidth(kExtent * quarterUnit(option.font) / 4);
        return s;
    }
};

}  // namespace

ResultList::ResultList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::MultiSelection);
    // The view does not take ownership of a delegate; the parent given here deletes it.
    setItemDelegate(new TabStopDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUniformItemSizes(true);
}

void ResultList::addRow(const SearchMatch& m) {
    auto* item = new QListWidgetItem(m.row, this);
    item->setData(kRecnoRole, QVariant::fromValue<qlonglong>(m.recno));
    // Screen readers get commas in place of the tabs. The replacement works on a copy, as it
    // changes its string.
    item->setData(Qt::AccessibleTextRole, QString(m.row).replace(u'\t', QStringLiteral(", ")));
}

long ResultList::recordOfRow(int i) const {
    const QListWidgetItem* it = item(i);
    return it ? static_cast<long>(it->data(kRecnoRole).toLongLong()) : 0;
}

std::vector<int> ResultList::selectedRows() const {
    // The rows come out in ascending order, which SearchDialog::deleteSelected() relies on when it
    // reverses them.
    std::vector<int> rows;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

// `k` must be 0 to 3, as it indexes kStops directly.
int ResultList::tabStopPixels(int k) const {
    return kStops[k] * quarterUnit(font()) / 4;
}

void ResultList::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        // The right button acts on the row as the left one does.
        QMouseEvent left(e->type(), e->position(), e->globalPosition(), Qt::LeftButton,
                         Qt::LeftButton, e->modifiers());
        QListWidget::mousePressEvent(&left);
        return;
    }
    QListWidget::mousePressEvent(e);
}

void ResultList::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        QMouseEvent left(e->type(), e->position(), e->globalPosition(), Qt::LeftButton,
                         Qt::NoButton, e->modifiers());
        QListWidget::mouseReleaseEvent(&left);
        // Sent after the replayed release, so the press has already made the clicked row the
        // current one.
        emit recordInfoAsked(currentRow());
        return;
    }
    QListWidget::mouseReleaseEvent(e);
}

}  // namespace records

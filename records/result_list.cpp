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
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        p->save();
        p->setPen(o.state & QStyle::State_Selected ? o.palette.color(QPalette::HighlightedText)
                                                   : o.palette.color(QPalette::Text));
        const int unit = quarterUnit(o.font);
        const QStringList parts = text.split(u'\t');
        const int origin = o.rect.left() + 2;
        for (int i = 0; i < parts.size(); ++i) {
            const int left = origin + (i == 0 ? 0 : kStops[std::min(i - 1, 3)] * unit / 4);
            const bool last = i + 1 == parts.size() || i >= 4;
            const int right = last ? o.rect.right() : origin + kStops[i] * unit / 4 - 4;
            const QString t = last ? parts.mid(i).join(u' ') : parts[i];
            const QRect r(left, o.rect.top(), std::max(0, right - left), o.rect.height());
            p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        QFontMetrics(o.font).elidedText(t, Qt::ElideRight, r.width()));
            if (last)
                break;
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setWidth(kExtent * quarterUnit(option.font) / 4);
        return s;
    }
};

}  // namespace

ResultList::ResultList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::MultiSelection);
    setItemDelegate(new TabStopDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUniformItemSizes(true);
}

void ResultList::addRow(const SearchMatch& m) {
    auto* item = new QListWidgetItem(m.row, this);
    item->setData(kRecnoRole, QVariant::fromValue<qlonglong>(m.recno));
    item->setData(Qt::AccessibleTextRole, QString(m.row).replace(u'\t', QStringLiteral(", ")));
}

long ResultList::recordOfRow(int i) const {
    const QListWidgetItem* it = item(i);
    return it ? static_cast<long>(it->data(kRecnoRole).toLongLong()) : 0;
}

std::vector<int> ResultList::selectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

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
        emit recordInfoAsked(currentRow());
        return;
    }
    QListWidget::mouseReleaseEvent(e);
}

}  // namespace records

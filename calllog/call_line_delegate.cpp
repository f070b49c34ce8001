/*
 * Draws a TAB-separated line as columns placed by the font and the line's own text. paint lets the
 * style draw the empty row, measures the fields and passes their widths with the tab stops to
 * FieldPositions, which returns one x per field. Nothing is kept between rows, so a long field
 * shifts only later fields of its own row.
 */
#include "calllog/call_line_delegate.h"

#include <QApplication>
#include <QPainter>

namespace tv {
namespace {

// The list's horizontal extent once it is filled.
constexpr int kFilledExtent = 1200;
constexpr int kStopUnits[] = {16, 32, 64, 124, 184, 244, 304, 364};

}  // namespace

std::vector<int> CallListTabStops(int averageCharWidth) {
    const int avg = std::max(1, averageCharWidth);
    // The original's q came from the system font's base units (8 across: q = 2); a larger
    // font widens the stops with it, a smaller one never crowds them below that.
    const int q = std::max(2, avg / 4);
    std::vector<int> stops;
    // Each entry is a multiple of 4, so the division is exact: width 8 gives q = 2 and first stops
    // 64, 128 and 256.
    for (int units : kStopUnits)
        stops.push_back(units * q * avg / 4);
    return stops;
}

std::vector<int> FieldPositions(const std::vector<int>& fieldWidths, const std::vector<int>& stops,
                                int averageCharWidth) {
    std::vector<int> xs;
    int x = 0;
    for (std::size_t i = 0; i < fieldWidths.size(); ++i) {
        if (i > 0) {
            int next = -1;
            for (int s : stops) {
                // The stop must lie strictly past the end, so neighbours keep a gap: with stops 64
                // and 128, a first field 64 wide puts the second at 128.
                if (s > x) {
                    next = s;
                    break;
                }
            }
            x = next >= 0 ? next : x + std::max(1, averageCharWidth);
        }
        xs.push_back(x);
        x += fieldWidths[i];
    }
    return xs;
}

void CallLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString line = opt.text;
    // With the text emptied, the style draws only the row's background and selection; otherwise
    // the whole line would show under the fields.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QFontMetrics fm(opt.font);
    const QStringList fields = line.split(QLatin1Char('\t'));
    std::vector<int> widths;
    for (const QString& f : fields)
        widths.push_back(fm.horizontalAdvance(f));
    const std::vector<int> xs =
        FieldPositions(widths, CallListTabStops(fm.averageCharWidth()), fm.averageCharWidth());
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
    const QRect r = opt.rect.adjusted(2, 0, 0, 0);
    for (int i = 0; i < fields.size(); ++i)
        painter->drawText(
            QRect(r.left() + xs[std::size_t(i)], r.top(), widths[std::size_t(i)] + 2, r.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fields[i]);
    painter->restore();
}

QSize CallLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The size comes from the font alone, so no row's text is fetched or measured for it.
    return QSize(kFilledExtent, QFontMetrics(option.font).height() + 2);
}

}  // namespace tv

#pragma once
// Paints a call line as the original list box did with its tab stops: each TAB-separated
// field starts at the first stop past the end of the field before it.

#include <QStyledItemDelegate>
#include <vector>

namespace tv {

/// The eight tab stops of the call list in pixels for a font whose average character is
/// `averageCharWidth` pixels wide: with q = a quarter of it (at least 2, as the original's
/// 8-pixel system font gave), the stops are 16q,
/// 32q, 64q, 124q, 184q, 244q, 304q and 364q dialog units (a quarter character each).
std::vector<int> CallListTabStops(int averageCharWidth);

/// The x of each field of `fieldWidths` (pixels) laid out on `stops`, from 0: a field that
/// ends past the last stop is followed one average character later.
std::vector<int> FieldPositions(const std::vector<int>& fieldWidths, const std::vector<int>& stops,
                                int averageCharWidth);

class CallLineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tv

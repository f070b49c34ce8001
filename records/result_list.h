#pragma once
// The list of result rows shared by the extended search and the deleted records: multiple
// selection (a click toggles a row), rows painted with their tab-separated parts at the
// tab stops 80, 140, 200 and 260 quarter dialog units and a horizontal extent of 340, as
// plain text. Each row carries its record number. A right click acts on the row under the
// mouse as a left click does and then asks for that row's record information.

#include <QListWidget>
#include <vector>

#include "records/search_scan.h"

namespace records {

class ResultList : public QListWidget {
    Q_OBJECT
  public:
    explicit ResultList(QWidget* parent = nullptr);

    /// Appends a row showing `m.row`, carrying `m.recno`.
    void addRow(const SearchMatch& m);
    /// The record number of row `i` (0 when there is no such row).
    long recordOfRow(int i) const;
    /// The rows that are selected, first to last.
    std::vector<int> selectedRows() const;
    /// The tab stops in pixels for the list's font.
    int tabStopPixels(int k) const;

  signals:
    /// The right button was released over row `row`.
    void recordInfoAsked(int row);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

}  // namespace records

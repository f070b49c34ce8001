#pragma once
// The record list: the contacts of the open file, one per row, in the order of the selected
// tag. It never loads the file. It holds exactly the rows that fit (RowCount) and reads
// through the engine on every scroll, page, jump and search. Every step starts from the
// record number of the first or last row (each row keeps it beside its text), so the list
// keeps its place by record number; other users' additions, changes and deletions show as
// soon as the list reads across them.
//
// This class is the list without any widget: rows, selection, the 0-100 vertical bar the
// program drives, the horizontal position and the flags. RecordListWidget paints it.
//
// The readers copy each record; the rows' texts are built when the operation has read its
// page, all at once (finishRows), so the builder does not run between the engine's reads.
// A record read again with the same bytes gets the text built for it before (RowCache);
// each page operation first checks that the open file's field layout is the one those
// texts were built with, so a file opened in place of another is shown by its own fields.
//
// Invariants: after every refill and scroll step rows().size() <= max(RowCount, 1);
// selectedRow() is -1 or a valid row index; a reader that stayed inside the order leaves
// AtTop and AtBottom both clear.

#include <QFont>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "listview/dialog_look.h"
#include "listview/record_list_host.h"
#include "listview/row_cache.h"
#include "listview/row_text.h"

namespace listview {

/// Told when the list needs to be painted again (rows, selection, bars or layout).
class RecordListView {
  public:
    virtual ~RecordListView() = default;
    /// `erase`: the background may be repainted too.
    virtual void listChanged(bool erase) = 0;
    /// Place the bars as the list's state says and report the current client size
    /// (setClientSize) before returning.
    virtual void layoutBars() = 0;
};

/// One row of the list: the text it shows and the record it shows.
struct ListRow {
    QString text;
    long recno = 0;
};

class RecordList {
  public:
    /// Row texts are kept for 2 * kCachedRowSets records read again unchanged: about four
    /// pages of a tall list.
    static constexpr std::size_t kCachedRowSets = 128;

    explicit RecordList(RecordListHost& host);
    ~RecordList();
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    void setView(RecordListView* view) { view_ = view; }
    RecordListHost& host() { return host_; }

    // ---- geometry (the widget reports its client size and font) ----
    /// The list's client area in pixels; RecomputeLayout derives RowCount from it.
    void setClientSize(int width, int height);
    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }
    /// The font rows are drawn and measured in. Runs RecomputeLayout (a font change).
    void setFont(const QFont& font);
    const QFont& font() const { return font_; }
    int lineHeight() const { return lineHeight_; }
    /// Horizontal dialog base unit in pixels (average character width of the list's font).
    int dialogBaseUnitX() const { return baseUnitX_; }
    /// Tab stops in dialog units (as set by RecomputeLayout) and in pixels.
    const std::array<int, kColumns>& tabStops() const { return tabStops_; }
    int tabStopPixels(int k) const { return tabStops_[k] * baseUnitX_ / 4; }

    // ---- record readers: read one record in the current order and set CursorRecNo ----
    /// First record of the order; -1 when the order is empty (then AtTop = 1, AtBottom = 0).
    long ReadFirst();
    /// Last record of the order; -1 when empty (then AtBottom = 1, AtTop = 0).
    long ReadLast();
    /// The next record after r that is not deleted; -1 past the end (AtBottom = 1).
    long ReadNext(long r);
    /// The previous record before r that is not deleted; -1 before the start (AtTop = 1).
    long ReadPrevious(long r);
    /// Record r itself, deleted or not; -1 when the engine refuses it (AtBottom = 1).
    long ReadAt(long r);

    // ---- list operations ----
    /// Reloads from the first record of the order; AtTop = 1; no row selected. Sets the fit
    /// state (AllInView, the vertical bar) as UpdateFitState would, from the same reads.
    void FillFromTop();
    /// The page starting at record r (the last page when fewer follow); r's row selected.
    void ShowFromRecord(long r);
    /// The last RowCount records; last row selected; AtBottom = 1.
    void ShowLastPage();
    /// Previous page: the old top row becomes the new bottom row (near the top: reload from
    /// the top). No row selected afterwards.
    void PageUp();
    /// Next page: the old bottom row becomes the new top row (near the end: ShowLastPage).
    void PageDown();
    /// One record scrolled in at the bottom / top (nothing when the order ends there).
    void ScrollLineDown();
    void ScrollLineUp();
    /// Selects the row showing record r; no change when none does.
    void SelectRecordRow(long r);
    /// Record number of row i (0 when there is no such row).
    long RecordOfRow(int i) const;
    /// Sets AllInView and shows or hides the vertical bar. Reads at most RowCount + 1 records.
    void UpdateFitState();
    /// VerticalThumb from the engine's position of its current record.
    void UpdateThumb();
    /// Record at fraction p/100 of the order.
    long ThumbToRecord(int p);
    /// Tab stops, horizontal bar and RowCount follow the column edges and the list's size.
    void RecomputeLayout();
    /// Brings the horizontal position back to SavedHorizontalPos.
    void RestoreHorizontalScroll();
    /// Deletes the record of the selected row after the user confirms; refills in place.
    /// Nothing while a call is in progress or when the file is open read-only. The row
    /// goes only once the deletion mark is in the file; a refused delete is reported and
    /// leaves the list as it was.
    void DeleteSelectedRecord();

    // ---- the rows and the selection (the list control's part) ----
    const std::vector<ListRow>& rows() const { return rows_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int selectedRow() const { return selected_; }
    /// Selects row i (-1: none); an index past the rows selects nothing.
    void selectRow(int i);
    /// Empties the list (no selection).
    void clear();
    /// Asks the view to paint again.
    void repaint(bool erase);

    // ---- bars ----
    bool verticalBarVisible() const { return verticalBarVisible_; }
    int verticalBarPos() const { return verticalBarPos_; }
    void setVerticalBarPos(int p);
    bool horizontalBarVisible() const { return horizontalBarVisible_; }
    /// The list's horizontal extent in pixels: edge 6 + 500, set once when a file is shown.
    void SetHorizontalExtent();
    int horizontalExtent() const { return horizontalExtent_; }
    /// Sets HorizontalPos (0-100) and repaints.
    void setHorizontalPos(int p);
    /// Pixels by which rows and heading are shifted left.
    int HorizontalOffset() const;

    /// Consumes EraseOnce: true when the background may be erased now (EraseOnce or
    /// WindowInactive).
    bool takeErase();

    // ---- list state ----
    int RowCount = 0;             // rows that fit
    long CursorRecNo = -1;        // record last read by a reader; -1 when it ran off an end
    bool AllInView = false;       // the whole order fits in the list
    bool AtTop = false;           // the list starts with the first record of the order
    bool AtBottom = false;        // the list ends with the last record of the order
    int VerticalThumb = 0;        // 0..100
    int HorizontalPos = 0;        // 0..100
    int SavedHorizontalPos = 0;   // HorizontalPos before a refill
    long CurrentRecNo = 0;        // record of the current contact as last taken from a row
    bool EraseOnce = false;       // erase the background at the next repaint
    bool WindowInactive = false;  // the main window is not active

  private:
    db::Data4* data() { return host_.contactData(); }
    // The reader's copy of the current record (record CursorRecNo), for a row to take.
    void takeRecord();
    // Gives every row taken since the last call its text: the one kept for its record's
    // bytes, or one built now. Called when redraw resumes, at the end of every operation
    // that adds rows, so the builder runs for the page at once, not between the reads.
    void finishRows();
    void reportNotDeleted(int code);
    // Reader endings: off the top (`top`) or the bottom of the order (returns -1), or on a
    // record, whose number it returns with its row text in the row buffer.
    long ranOffEnd(bool top);
    long readCurrent();
    int goTo(long r, bool chained);
    long readNext(long r, bool chained);
    long readPrevious(long r, bool chained);
    // A row for the record the last reader read (its text once finishRows has run).
    void appendRow();
    void insertRowAtTop();
    void deleteRow(int i);
    void suspendRedraw() { suspended_ = true; }
    void resumeRedraw() {
        suspended_ = false;
        finishRows();
    }
    void setVerticalBarVisible(bool on);
    void saveHorizontal();
    void restoreHorizontal();
    void hideBarWhenShort();
    void settleFitState(long visited);
    // Page fills from record r, just read into the row buffer: its row, then the records
    // after it (down) or before it (up, each on top) until RowCount rows are there. False
    // when the order ends first (the rows read so far stay).
    bool fillDownFrom(long r);
    bool fillUpFrom(long r);
    // The end of a page operation: horizontal position back, bar hidden on a short page,
    // redraw resumed and the list repainted with erasing.
    void finishPage();

    RecordListHost& host_;
    RecordListView* view_ = nullptr;
    QFont font_ = ListFont();
    std::unique_ptr<RowBuilder> builder_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int lineHeight_ = 1;
    int baseUnitX_ = 8;
    std::array<int, kColumns> tabStops_{};
    std::vector<ListRow> rows_;
    int selected_ = -1;
    // Records read and not built yet: each reader fills entry nextRead_, which the next
    // reader overwrites unless a row took it: the text the cache keeps for the record's
    // bytes, or else a copy of the record (with room behind it for the builder) and its
    // memo flag. rowRead_ has, for each row, its entry, or -1 once its text is there.
    struct ReadRecord {
        long recno = 0;
        bool memo = false;
        QString kept;  // the cache's text; null when the row is to be built
    };
    std::vector<char> readBytes_;  // entry i at i * readStride_
    std::vector<ReadRecord> read_;
    std::size_t readStride_ = 0;
    std::size_t nextRead_ = 0;
    db::Data4* readData_ = nullptr;  // the file the entries were read from
    std::vector<int> rowRead_;
    RowCache rowCache_{kCachedRowSets};
    bool verticalBarVisible_ = false;
    int verticalBarPos_ = 0;
    bool horizontalBarVisible_ = false;
    int horizontalExtent_ = 0;
    long stepsForward_ = 0;   // positions ReadNext has stepped onto (deleted ones too)
    bool suspended_ = false;  // redraw suspended while rows are cleared and refilled
};

}  // namespace listview

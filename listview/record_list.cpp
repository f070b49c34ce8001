#include "listview/record_list.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstring>

#include "core/status.h"

namespace listview {

RecordList::RecordList(RecordListHost& host) : host_(host) {
    setFont(font_);
}

RecordList::~RecordList() = default;

void RecordList::setClientSize(int width, int height) {
    clientWidth_ = std::max(0, width);
    clientHeight_ = std::max(0, height);
}

void RecordList::setFont(const QFont& font) {
    font_ = font;
    builder_ = std::make_unique<RowBuilder>(font_);
    rowCache_.clear();
    const QFontMetrics fm(font_);
    baseUnitX_ = std::max(1, fm.averageCharWidth());
    lineHeight_ = std::max(1, fm.height());
    RecomputeLayout();
}

// ---- record readers ----------------------------------------------------------------------

void RecordList::takeRecord() {
    db::Data4* d = data();
    const std::size_t width = db::D4RECORD_WIDTH(d);
    if (d != readData_ || width + kRowBytesSlack != readStride_) {
        finishRows();  // rows read from the file before are built with its layout
        readData_ = d;
        readStride_ = width + kRowBytesSlack;
    }
    if (nextRead_ == 0)  // the first read for new rows: the file or columns may be new
        rowCache_.use(d, host_.columns());
    if (read_.size() <= nextRead_)
        read_.resize(nextRead_ + 1);
    ReadRecord& r = read_[nextRead_];
    r.recno = CursorRecNo;
    const char* record = db::D4RECORD(d);
    if (const QString* kept = rowCache_.find(record, CursorRecNo)) {
        r.kept = *kept;
        return;
    }
    r.kept = QString();
    r.memo = IsMemoRecord(d);
    if (readBytes_.size() < (nextRead_ + 1) * readStride_)
        readBytes_.resize((nextRead_ + 1) * readStride_);
    std::memcpy(readBytes_.data() + nextRead_ * readStride_, record, width);
}

void RecordList::appendRow() {
    rows_.push_back({QString(), read_[nextRead_].recno});
    rowRead_.push_back(static_cast<int>(nextRead_++));
}

void RecordList::finishRows() {
    const ColumnConfig& columns = host_.columns();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rowRead_[i] < 0)
            continue;
        const auto e = static_cast<std::size_t>(rowRead_[i]);
        ReadRecord& r = read_[e];
        if (!r.kept.isNull()) {
            rows_[i].text = std::move(r.kept);
        } else {
            const char* record = readBytes_.data() + e * readStride_;
            const RowCache::Slot slot = rowCache_.store(record, r.recno);
            // Built from the copy read (the cache's copy was written just now).
            builder_->buildFrom(slot.text, r.memo, record, rowCache_.layout(), columns, r.recno);
            rows_[i].text = slot.text;
        }
        rowRead_[i] = -1;
    }
    // Entries no row took let go of the texts they hold.
    for (std::size_t e = 0; e < read_.size() && e <= nextRead_; ++e)
        read_[e].kept = QString();
    nextRead_ = 0;
}

long RecordList::ranOffEnd(bool top) {
    AtTop = top;
    AtBottom = !top;
    CursorRecNo = -1;
    return -1;
}

long RecordList::readCurrent() {
    CursorRecNo = db::D4RECNO(data());
    takeRecord();
    return CursorRecNo;
}

long RecordList::ReadFirst() {
    db::Data4* d = data();
    if (!d || db::D4TOP(d) != db::r4success || db::D4EOF(d) || db::D4BOF(d))
        return ranOffEnd(true);
    return readCurrent();
}

long RecordList::ReadLast() {
    db::Data4* d = data();
    if (!d || db::D4BOTTOM(d) != db::r4success || db::D4EOF(d) || db::D4BOF(d))
        return ranOffEnd(false);
    return readCurrent();
}

// Positions the engine on record r. Within one list operation the next read starts where
// the last one ended (`chained`): the engine stands on r, read moments ago, and going there
// again would only repeat the read. Any other start reads r afresh.
int RecordList::goTo(long r, bool chained) {
    db::Data4* d = data();
    if (!d)
        return db::r4eof;
    if (chained && db::D4RECNO(d) == r && !db::D4EOF(d) && !db::D4BOF(d))
        return db::r4success;
    return db::D4GO(d, r);
}

long RecordList::ReadNext(long r) {
    return readNext(r, false);
}
long RecordList::ReadPrevious(long r) {
    return readPrevious(r, false);
}

long RecordList::readNext(long r, bool chained) {
    db::Data4* d = data();
    int rc = goTo(r, chained);
    if (rc == db::r4success) {
        do {
            rc = db::D4SKIP(d, 1);
            if (rc == db::r4success && !db::D4EOF(d))
                ++stepsForward_;
        } while (rc == db::r4success && !db::D4EOF(d) && db::D4DELETED(d));
    }
    if (rc != db::r4success || db::D4EOF(d))
        return ranOffEnd(false);
    AtTop = AtBottom = false;
    return readCurrent();
}

long RecordList::readPrevious(long r, bool chained) {
    db::Data4* d = data();
    int rc = d ? goTo(r, chained) : db::r4bof;
    if (rc == db::r4success) {
        do {
            rc = db::D4SKIP(d, -1);
        } while (rc == db::r4success && !db::D4BOF(d) && db::D4DELETED(d));
    }
    if (rc != db::r4success || db::D4BOF(d))
        return ranOffEnd(true);
    AtTop = AtBottom = false;
    return readCurrent();
}

long RecordList::ReadAt(long r) {
    db::Data4* d = data();
    // A record the engine refuses (past the end, e.g. after another user packed the file)
    // counts as the end of the order.
    if (!d || r < 1 || db::D4GO(d, r) != db::r4success || db::D4EOF(d) || db::D4BOF(d))
        return ranOffEnd(false);
    AtTop = AtBottom = false;
    return readCurrent();
}

// ---- rows ----------------------------------------------------------------------------------

void RecordList::insertRowAtTop() {
    rows_.insert(rows_.begin(), ListRow{QString(), read_[nextRead_].recno});
    rowRead_.insert(rowRead_.begin(), static_cast<int>(nextRead_++));
    if (selected_ >= 0)
        ++selected_;
}

void RecordList::deleteRow(int i) {
    if (i < 0 || i >= rowCount())
        return;
    rows_.erase(rows_.begin() + i);
    rowRead_.erase(rowRead_.begin() + i);
    if (selected_ == i)
        selected_ = -1;
    else if (selected_ > i)
        --selected_;
}

void RecordList::selectRow(int i) {
    selected_ = (i >= 0 && i < rowCount()) ? i : -1;
    repaint(false);
}

void RecordList::clear() {
    rows_.clear();
    rowRead_.clear();
    selected_ = -1;
}

void RecordList::repaint(bool erase) {
    if (!suspended_ && view_)
        view_->listChanged(erase);
}

long RecordList::RecordOfRow(int i) const {
    if (i < 0 || i >= rowCount())
        return 0;
    return rows_[i].recno;
}

void RecordList::SelectRecordRow(long r) {
    for (int i = 0; i < rowCount() && i < std::max(RowCount, 1); ++i) {
        if (RecordOfRow(i) == r) {
            selectRow(i);
            return;
        }
    }
}

// ---- bars and layout -----------------------------------------------------------------------

void RecordList::setVerticalBarVisible(bool on) {
    verticalBarVisible_ = on;
    repaint(false);
}

void RecordList::setVerticalBarPos(int p) {
    verticalBarPos_ = std::clamp(p, 0, 100);
    repaint(false);
}

void RecordList::hideBarWhenShort() {
    if (rowCount() < RowCount)
        setVerticalBarVisible(false);
}

void RecordList::SetHorizontalExtent() {
    horizontalExtent_ = host_.columns().edges[5] + 500;
}

void RecordList::setHorizontalPos(int p) {
    HorizontalPos = std::clamp(p, 0, 100);
    repaint(false);
}

int RecordList::HorizontalOffset() const {
    if (!horizontalBarVisible_)
        return 0;
    const int overflow = horizontalExtent_ - clientWidth_;
    return overflow > 0 ? overflow * HorizontalPos / 100 : 0;
}

void RecordList::saveHorizontal() {
    if (host_.horizontalScrollOn())
        SavedHorizontalPos = HorizontalPos;
}

void RecordList::restoreHorizontal() {
    if (host_.horizontalScrollOn())
        RestoreHorizontalScroll();
}

void RecordList::RestoreHorizontalScroll() {
    if (HorizontalOffset() <= 0 || HorizontalPos == SavedHorizontalPos)
        return;
    HorizontalPos = std::clamp(SavedHorizontalPos, 0, 100);
    host_.repaintHeading();
}

bool RecordList::takeErase() {
    const bool erase = EraseOnce || WindowInactive;
    EraseOnce = false;
    return erase;
}

void RecordList::RecomputeLayout() {
    tabStops_ = TabStops(host_.columns(), baseUnitX_);
    horizontalBarVisible_ = host_.horizontalScrollOn();
    // The widget reports its size now: it may have been resized while hidden, when no
    // resize event has reached it yet.
    if (view_)
        view_->layoutBars();
    if (horizontalExtent_ == 0 && data())  // set once, when a file is open
        SetHorizontalExtent();
    RowCount = clientHeight_ / lineHeight_;
    host_.repaintHeading();
}

void RecordList::UpdateFitState() {
    db::Data4* d = data();
    long counter = 0;
    if (d && db::D4TOP(d) == db::r4success) {
        while (!db::D4EOF(d)) {
            if (++counter > RowCount) {
                setVerticalBarVisible(true);
                AllInView = false;
                return;
            }
            if (db::D4SKIP(d, 1) != db::r4success)
                break;
        }
    }
    setVerticalBarVisible(false);
    AllInView = true;
}

void RecordList::UpdateThumb() {
    db::Data4* d = data();
    if (!d)
        return;
    VerticalThumb = static_cast<int>(db::D4POSITION(d) * 100);
    if (VerticalThumb != 0)
        setVerticalBarPos(VerticalThumb);
}

long RecordList::ThumbToRecord(int p) {
    db::Data4* d = data();
    if (!d)
        return 0;
    db::D4POSITION_SET(d, p * 0.01);
    return db::D4RECNO(d);
}

// ---- list operations ---------------------------------------------------------------------

void RecordList::FillFromTop() {
    RecomputeLayout();
    suspendRedraw();
    saveHorizontal();
    clear();
    db::Data4* d = data();
    rowCache_.checkLayout(d);
    long r = (!d || db::D4RECCOUNT(d) < 1) ? -1 : ReadFirst();
    if (r < 1) {
        AllInView = true;  // an empty order fits
        setVerticalBarVisible(false);
        AtTop = true;
        resumeRedraw();
        repaint(true);
        return;
    }
    stepsForward_ = 0;
    fillDownFrom(r);  // a short order simply ends the page
    settleFitState(1 + stepsForward_);
    restoreHorizontal();
    hideBarWhenShort();
    resumeRedraw();
    setVerticalBarPos(VerticalThumb);
    repaint(true);
    AtTop = true;
}

// The page just read from the top visited `visited` positions of the order (rows and the
// deleted records stepped over), the same ones UpdateFitState counts from the top, so the
// fit state follows from them; only a page that is exactly full needs one step more to know
// whether anything follows. The engine is left on the last row, as the page read left it.
void RecordList::settleFitState(long visited) {
    db::Data4* d = data();
    bool fits;
    if (AtBottom) {  // the page ran off the end: every position was visited
        fits = visited <= RowCount;
    } else if (visited > RowCount) {
        fits = false;
    } else {
        const int rc = db::D4SKIP(d, 1);
        fits = rc != db::r4success || db::D4EOF(d);
        db::D4SKIP(d, -1);
    }
    AllInView = fits;
    setVerticalBarVisible(!fits);
}

bool RecordList::fillDownFrom(long r) {
    appendRow();
    for (int i = 1; i < RowCount; ++i) {
        r = readNext(r, true);
        if (AtBottom)
            return false;
        appendRow();
    }
    return true;
}

bool RecordList::fillUpFrom(long r) {
    appendRow();
    for (int i = 1; i < RowCount; ++i) {
        r = readPrevious(r, true);
        if (AtTop)
            return false;
        insertRowAtTop();
    }
    return true;
}

void RecordList::finishPage() {
    restoreHorizontal();
    hideBarWhenShort();
    resumeRedraw();
    repaint(true);
}

void RecordList::ScrollLineDown() {
    suspendRedraw();
    const long r = RecordOfRow(RowCount - 1);
    ReadNext(r);
    if (!AtBottom) {
        deleteRow(0);
        appendRow();
        setVerticalBarPos(VerticalThumb);
    }
    hideBarWhenShort();
    resumeRedraw();
    repaint(true);
}

void RecordList::ScrollLineUp() {
    suspendRedraw();
    const long r = RecordOfRow(0);
    ReadPrevious(r);
    if (!AtTop) {
        deleteRow(RowCount - 1);
        insertRowAtTop();
        setVerticalBarPos(VerticalThumb);
    }
    hideBarWhenShort();
    resumeRedraw();
    repaint(true);
}

void RecordList::ShowLastPage() {
    rowCache_.checkLayout(data());
    saveHorizontal();
    suspendRedraw();
    clear();
    long r = ReadLast();
    if (r < 1) {  // empty order: nothing to show
        setVerticalBarVisible(false);
        resumeRedraw();
        repaint(true);
        AtBottom = true;
        return;
    }
    if (!fillUpFrom(r)) {  // the whole order is shorter than a page
        FillFromTop();
        return;
    }
    selectRow(std::max(RowCount, 1) - 1);
    finishPage();
    AtBottom = true;
}

void RecordList::PageUp() {
    rowCache_.checkLayout(data());
    saveHorizontal();
    suspendRedraw();
    long r = RecordOfRow(0);
    clear();
    r = ReadAt(r);
    // The old top record becomes the bottom of the new page. When it is gone from the file,
    // or the page reaches the top of the order, the list starts again from the top.
    if (r < 1 || !fillUpFrom(r)) {
        FillFromTop();
        return;
    }
    finishPage();
}

void RecordList::PageDown() {
    rowCache_.checkLayout(data());
    saveHorizontal();
    suspendRedraw();
    long r = RecordOfRow(RowCount - 1);
    clear();
    r = ReadAt(r);
    // The old bottom record becomes the top of the new page; past the end, the last page.
    if (AtBottom || !fillDownFrom(r)) {
        ShowLastPage();
        return;
    }
    finishPage();
}

void RecordList::ShowFromRecord(long target) {
    rowCache_.checkLayout(data());
    saveHorizontal();
    if (AllInView) {
        FillFromTop();
        SelectRecordRow(target);
        return;
    }
    suspendRedraw();
    clear();
    const long r = ReadAt(target);
    // Too near the end for a page of its own: the last page, which holds it.
    if (AtBottom || !fillDownFrom(r)) {
        ShowLastPage();
        SelectRecordRow(target);
        return;
    }
    SelectRecordRow(target);
    finishPage();
}

void RecordList::reportNotDeleted(int code) {
    host_.ui().messageBox(host_.boxOwner(),
                          tv::WriteFailedText(QStringLiteral("The record was not deleted."), code),
                          QStringLiteral("Telvora Error"), ui::MB_OK | ui::MB_ICONSTOP);
}

void RecordList::DeleteSelectedRecord() {
    // Nothing during a call, nor on a file opened read-only: the delete could not be
    // written, and the row must not vanish as if it had been.
    if (host_.dialBoxOpen() || host_.fileReadOnly())
        return;
    const QString info = QStringLiteral("Telvora Information");
    const int s = selected_;
    if (s < 0) {
        host_.ui().messageBox(host_.boxOwner(), QStringLiteral("No Record Selected"), info,
                              ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    const long rec = RecordOfRow(s);
    CurrentRecNo = rec;
    const int locked = host_.LockRecord(rec);
    if (locked == db::r4locked) {
        host_.ui().messageBox(
            host_.boxOwner(),
            QStringLiteral("This record is locked by another user!\nUnable to delete."), info,
            ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    if (locked != 0) {
        reportNotDeleted(locked);
        return;
    }
    QString summary;
    if (const int rc = host_.ReadContactSummary(rec, summary); rc != 0) {
        host_.UnlockRecord();
        reportNotDeleted(rc);
        return;
    }
    const int answer = host_.ui().messageBox(
        host_.boxOwner(), QStringLiteral("Delete this record!\n__________________\n") + summary,
        info, ui::MB_OKCANCEL | ui::MB_ICONSTOP);
    if (answer == ui::IDCANCEL) {
        host_.UnlockRecord();
        return;
    }
    host_.ui().setCursor(ui::Cursor::Wait);
    // The record stays locked until DeleteContact has written the mark and released it, so
    // no other user can start editing it in between. The row goes only once the mark is in
    // the file: a refused delete must not look like one that happened.
    ReadFirst();
    ReadLast();
    UpdateFitState();
    if (const int rc = host_.DeleteContact(rec); rc != 0) {
        host_.ui().setCursor(ui::Cursor::Arrow);
        reportNotDeleted(rc);
        repaint(true);
        return;
    }
    if (AllInView) {
        deleteRow(s);
        setVerticalBarVisible(false);
        selectRow(s > 0 ? s - 1 : s);
    } else {
        deleteRow(s);
        CurrentRecNo = RecordOfRow(0);
        ReadLast();
        ReadFirst();
        UpdateFitState();
        ShowFromRecord(CurrentRecNo);
        selectRow(s);
    }
    repaint(true);
    host_.ui().setCursor(ui::Cursor::Arrow);
}

}  // namespace listview

/*
 * Translates keys, mouse actions and scroll requests into RecordList operations. keyDown first
 * deals with keys that must move through the file, start a search or call a window; whatever it
 * does not consume goes to plainKey, which moves the selection within the rows shown. Scrolling at
 * the edge of the page goes through AutoScrollStep or verticalRequest, and typed characters go
 * through TypeAhead. These paths share the list's CurrentRecNo, which is set before UpdateThumb is
 * called.
 */
#include "listview/list_input.h"

#include <algorithm>

#include "listview/speed_search.h"

namespace listview {

ListInput::ListInput(RecordList& list, SpeedSearch& search) : list_(list), search_(search) {}

// Acts only with the selection on the last or first row; on a row between them it does nothing. If
// the file has no more records in that direction, only the bar is put to its end.
void ListInput::AutoScrollStep() {
    RecordList& l = list_;
    const int s = l.selectedRow();
    if (s == l.RowCount - 1) {
        if (l.AllInView || l.AtBottom) {
            l.setVerticalBarPos(100);
            return;
        }
        l.ScrollLineDown();
        l.CurrentRecNo = l.RecordOfRow(l.RowCount - 1);  // the record just scrolled in
        l.UpdateThumb();
        // The selection is put back on the last row, so it lands on the record that has just
        // appeared there.
        l.selectRow(l.RowCount - 1);
        return;
    }
    if (s != 0)
        return;
    if (l.AllInView || l.AtTop) {
        l.setVerticalBarPos(0);
        return;
    }
    l.ScrollLineUp();  // the selection stays on its record, now row 1
    l.CurrentRecNo = l.RecordOfRow(0);
    l.UpdateThumb();
}

void ListInput::verticalRequest(VScroll request, int p) {
    RecordList& l = list_;
    switch (request) {
        case VScroll::LineUp:
            if (l.AllInView || l.AtTop) {
                l.VerticalThumb = 0;
            } else {
                // The record is read from the top row before the scroll, while row 0 still shows
                // the old first record.
                l.CurrentRecNo = l.RecordOfRow(0);
                l.UpdateThumb();
                l.ScrollLineUp();
            }
            break;
        case VScroll::LineDown:
            if (l.AllInView || l.AtBottom) {
                l.VerticalThumb = 100;
            } else {
                l.CurrentRecNo = l.RecordOfRow(l.RowCount - 2);
                l.UpdateThumb();
                l.ScrollLineDown();
            }
            break;
        case VScroll::PageUp:
            if (l.AllInView || l.AtTop) {
                l.VerticalThumb = 0;
            } else {
                l.PageUp();
                l.UpdateThumb();
            }
            break;
        case VScroll::PageDown:
            if (l.AllInView || l.AtBottom) {
                l.VerticalThumb = 100;
            } else {
                l.PageDown();
                l.UpdateThumb();
            }
            break;
        case VScroll::ThumbPosition:
            // A request of 120 counts as 100. The thumb is set again after ShowFromRecord, so the
            // bar gets the requested position even if showing the records changed the field.
            l.VerticalThumb = std::clamp(p, 0, 100);
            l.ShowFromRecord(l.ThumbToRecord(l.VerticalThumb));
            l.VerticalThumb = std::clamp(p, 0, 100);
            break;
        case VScroll::ThumbTrack:
        case VScroll::Top:
        case VScroll::Bottom:
        case VScroll::EndScroll:
            break;  // the list does not follow the thumb while it is dragged
    }
    // Also reached by the requests ignored above, which puts the bar back at the stored thumb.
    l.setVerticalBarPos(l.VerticalThumb);
}

void ListInput::horizontalRequest(HScroll request, int p, bool internal) {
    RecordList& l = list_;
    const int pos = l.HorizontalPos;
    const bool left = request == HScroll::LineLeft || request == HScroll::PageLeft;
    const bool right = request == HScroll::LineRight || request == HScroll::PageRight;
    // At either end there is nothing to scroll, so the heading is not repainted either.
    if ((left && pos == 0) || (right && pos == 100))
        return;
    switch (request) {
        case HScroll::LineLeft:
            l.setHorizontalPos(pos - 1);
            break;
        case HScroll::LineRight:
            l.setHorizontalPos(pos + 1);
            break;
        case HScroll::PageLeft:
            l.setHorizontalPos(pos - 10);
            break;
        case HScroll::PageRight:
            l.setHorizontalPos(pos + 10);
            break;
        case HScroll::ThumbPosition:
            l.setHorizontalPos(p);
            break;
    }
    // Internal line and page requests skip the heading; a thumb position repaints it in any case.
    if (!internal || request == HScroll::ThumbPosition)
        l.host().repaintHeading();
}

bool ListInput::TypeAhead(QChar c) {
    search_.restartTimer();
    // The index upper-cases ASCII letters only; any other letter is in a key as the name
    // holds it, capital or small (Mueller with u-umlaut 0xFC, A-umlaut 0xC4 at the start of
    // a name). Both are tried and the one found is kept for the next character.
    QString tries[2] = {UpperAsciiLetters(QString(c)), QString()};
    // ASCII letters need no second try. The size test drops letters whose other case is longer,
    // such as sharp s, which becomes SS, and the encoding test drops a case that the ANSI code
    // page cannot hold.
    if (c.unicode() >= 0x80 && c.isLetter()) {
        const QString other = c.isUpper() ? QString(c).toLower() : QString(c).toUpper();
        if (other.size() == 1 && other[0] != c && EncodeAnsi(other) != "?")
            tries[1] = other;
    }
    long rec = 0;
    QString letter;
    for (const QString& t : tries) {
        if (t.isEmpty())
            continue;
        // The candidate is joined to the key only for the seek; SearchKey itself grows after a
        // hit.
        rec = search_.SeekQuietly(search_.SearchKey + t);
        if (rec != 0) {
            letter = t;
            break;
        }
    }
    // Record number 0 means not found, and it is stored on a miss too, although the search text
    // and key stay unchanged.
    list_.CurrentRecNo = rec;
    if (rec == 0) {
        search_.missBeep();
        return false;
    }
    // Text and key take the same letter, the one that was found, so the next seek continues from a
    // prefix known to exist.
    search_.SearchText += letter;
    search_.SearchKey += letter;
    // KeepSearchBox works once: it suppresses one update of the box and is then cleared.
    if (!search_.KeepSearchBox)
        search_.setBoxText(search_.SearchText);
    search_.KeepSearchBox = false;
    list_.ShowFromRecord(rec);
    list_.UpdateThumb();
    return true;
}

bool ListInput::keyDown(ListKey key, bool ctrl, const QString& text) {
    RecordList& l = list_;
    // Without horizontal scrolling, Left and Right act as Up and Down, so they must be remapped
    // before the switch. The Ctrl state is noted only while the option is on.
    const bool horizontal = l.host().horizontalScrollOn();
    if (horizontal)
        ctrlDown_ = ctrl;
    const int sel = l.selectedRow();
    if (!horizontal && key == ListKey::Left)
        key = ListKey::Up;
    if (!horizontal && key == ListKey::Right)
        key = ListKey::Down;

    // A case that returns true has consumed the key. One that breaks goes on to plainKey, so Page
    // Up at the top of the file still selects the first row.
    switch (key) {
        case ListKey::Backspace:
            search_.stopTimer();
            search_.SearchKey.clear();
            search_.SearchText.clear();
            if (!search_.KeepSearchBox)
                search_.setBoxText(QString());
            search_.KeepSearchBox = false;
            break;
        case ListKey::Tab:
            call(focusSpeedSearch);
            break;
        case ListKey::Enter:
            if (sel >= 0)
                call(dial);
            break;
        case ListKey::PageUp:
            if (!(l.AllInView || l.AtTop)) {
                verticalRequest(VScroll::PageUp);
                return true;
            }
            l.setVerticalBarPos(0);
            break;
        case ListKey::PageDown:
            if (!(l.AllInView || l.AtBottom)) {
                verticalRequest(VScroll::PageDown);
                return true;
            }
            l.setVerticalBarPos(100);
            break;
        case ListKey::End:
            if (!(l.AllInView || l.AtBottom)) {
                l.ShowLastPage();
                l.setVerticalBarPos(100);
                return true;
            }
            break;
        case ListKey::Home:
            // Ctrl+Home also returns to the left end. The test below then looks at the list as
            // refilled.
            if (horizontal && ctrl) {
                l.setHorizontalPos(0);
                l.FillFromTop();
            }
            if (!(l.AllInView || l.AtTop)) {
                l.FillFromTop();
                l.selectRow(0);
                l.setVerticalBarPos(0);
                return true;
            }
            break;
        case ListKey::Up:
            // The current record follows the selection before any scrolling. Only a selection on
            // row 0 with records above it scrolls; otherwise plainKey moves it up one row.
            if (sel >= 0) {
                l.CurrentRecNo = l.RecordOfRow(sel);
                l.UpdateThumb();
            }
            if (!(l.AllInView || l.AtTop || sel != 0)) {
                verticalRequest(VScroll::LineUp);
                return true;
            }
            break;
        case ListKey::Down:
            if (sel >= 0 && sel <= l.RowCount - 2) {
                l.CurrentRecNo = l.RecordOfRow(sel);
                l.UpdateThumb();
            }
            if (l.AllInView || l.AtBottom) {
                l.setVerticalBarPos(100);
            } else if (sel == l.RowCount - 1) {
                AutoScrollStep();
                return true;
            }
            break;
        case ListKey::Insert:
            call(addRecord);
            break;
        case ListKey::Delete:
            if (sel >= 0)
                l.DeleteSelectedRecord();
            break;
        case ListKey::Left:
        case ListKey::Right:
        case ListKey::Modifier:
            break;
        case ListKey::Other:
            // Only keys that type a visible character start or extend a speed search.
            if (!text.isEmpty() && text[0].isPrint() && TypeAhead(text[0]))
                return true;
            break;
    }
    plainKey(key);
    return false;
}

// The plain list behaviour for keys passed on: the selection moves within the rows shown;
// Left and Right scroll horizontally (horizontal option on).
void ListInput::plainKey(ListKey key) {
    RecordList& l = list_;
    const int last = l.rowCount() - 1;
    const int sel = l.selectedRow();
    // With no rows there is nothing to select, and Left and Right do not scroll either.
    if (last < 0)
        return;
    switch (key) {
        case ListKey::Up:
            // Without a selection, the first Up or Down selects row 0 instead of moving from -1.
            l.selectRow(sel < 0 ? 0 : std::max(0, sel - 1));
            break;
        case ListKey::Down:
            l.selectRow(sel < 0 ? 0 : std::min(last, sel + 1));
            break;
        case ListKey::PageUp:
        case ListKey::Home:
            l.selectRow(0);
            break;
        case ListKey::PageDown:
        case ListKey::End:
            l.selectRow(last);
            break;
        case ListKey::Left:
            horizontalRequest(HScroll::LineLeft);
            break;
        case ListKey::Right:
            horizontalRequest(HScroll::LineRight);
            break;
        default:
            break;
    }
}

void ListInput::leftPress(int row) {
    // A press below the rows keeps the present selection.
    if (row >= 0 && row < list_.rowCount())
        list_.selectRow(row);
}

void ListInput::doubleClick(int row) {
    leftPress(row);
    // The row is checked again because an earlier selection survives a double-click below the
    // rows, and that must not dial.
    if (list_.selectedRow() >= 0 && row >= 0 && row < list_.rowCount())
        call(dial);
}

void ListInput::rightRelease() {
    if (list_.selectedRow() >= 0)
        call(recordInfo);
}

void ListInput::wheel(int steps) {
    const VScroll request = steps > 0 ? VScroll::LineDown : VScroll::LineUp;
    // Each notch is three line requests: -2 steps send six LineUp, and 0 sends none.
    for (int i = 0; i < 3 * std::abs(steps); ++i)
        verticalRequest(request);
}

}  // namespace listview

#pragma once
// How the record list reacts to keys, the mouse and its scroll bars, and the type-ahead
// speed search. The list moves through the file only with RecordList's operations and
// searches with SpeedSearch::SpeedSeek; keys and requests the list does not consume get
// the plain list behaviour (the selection moves within the rows shown).
//
// No widget here: RecordListWidget forwards its events, tests call the same entry points.

#include <QString>
#include <functional>

#include "listview/record_list.h"

namespace listview {

class SpeedSearch;

/// Requests of the vertical bar (or sent by the keys).
enum class VScroll {
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    ThumbPosition,
    ThumbTrack,
    Top,
    Bottom,
    EndScroll
};
/// Requests of the horizontal bar.
enum class HScroll { LineLeft, LineRight, PageLeft, PageRight, ThumbPosition };

/// Keys the list reacts to (the widget maps Qt keys to these).
enum class ListKey {
    Backspace,
    Tab,
    Enter,
    PageUp,
    PageDown,
    End,
    Home,
    Left,
    Right,
    Up,
    Down,
    Insert,
    Delete,
    Modifier,
    Other
};

class ListInput {
  public:
    /// `list` and `search` must outlive the object.
    ListInput(RecordList& list, SpeedSearch& search);

    /// What the list asks of the windows around it.
    std::function<void()> dial;              // main window command 4016 with parameter 2
    std::function<void()> recordInfo;        // main window command 600
    std::function<void()> addRecord;         // top bar command 101
    std::function<void()> focusSpeedSearch;  // the speed search box gets the focus

    /// A key went down. `ctrl`: the Ctrl key is held; `text`: the character the key types
    /// in the current keyboard state (empty when none). Returns true when the list consumed
    /// the key; otherwise the plain list behaviour has been applied.
    bool keyDown(ListKey key, bool ctrl, const QString& text);

    /// One step of scrolling past the last or the first row while the selection is there.
    void AutoScrollStep();

    /// A request of the vertical bar; `p` is the thumb position for ThumbPosition.
    void verticalRequest(VScroll request, int p = 0);
    /// A request of the horizontal bar; `internal` requests come from the list itself and
    /// do not repaint the heading.
    void horizontalRequest(HScroll request, int p = 0, bool internal = false);

    /// Appends `c` to the speed search text, seeks it and shows the found record at its place
    /// in the display order. a-z count as A-Z, as in the index keys; another letter is sought
    /// as typed and then in its other case, and the one found is appended. A miss sounds the
    /// beep, leaves the text as it was and returns false.
    bool TypeAhead(QChar c);

    /// Mouse: the left button pressed on row `row` (-1 below the rows), a double-click, the
    /// right button pressed and released.
    void leftPress(int row);
    void doubleClick(int row);
    void rightPress(int row) { leftPress(row); }
    void rightRelease();
    /// The wheel turned by `steps` notches (positive: towards the user).
    void wheel(int steps);

    /// The Ctrl key's state noted at the last key-down (horizontal option on).
    bool ctrlDown() const { return ctrlDown_; }

  private:
    void plainKey(ListKey key);
    static void call(const std::function<void()>& f) {
        if (f)
            f();
    }

    RecordList& list_;
    SpeedSearch& search_;
    bool ctrlDown_ = false;
};

}  // namespace listview

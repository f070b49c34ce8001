#pragma once
// What the contact file's logic asks of the windows. The main window, the record list and
// the top bar implement it and install it in the application object; with none installed
// (tests, start-up before the main window exists) every call does nothing, so the logic
// never depends on a widget.

#include <QString>

#include "core/file_state.h"

class QWidget;

namespace tv {

class ContactHooks {
  public:
    virtual ~ContactHooks() = default;

    // ---- record list ----
    /// Reads the first and last record of the current order (ReadFirst, ReadLast).
    virtual void readFirstLast() {}
    /// True when the list shows at least one row.
    virtual bool listHasRows() { return false; }
    /// Fills the list from the first record of the current order (FillFromTop).
    virtual void fillFromTop() {}
    /// Selects row `row` of the list.
    virtual void selectRow(int /*row*/) {}
    /// Sets EraseOnce, empties the list and repaints it (before a refill for another file).
    virtual void clearAndRepaintList() {}
    /// The status text changed: repaint the status panel now.
    virtual void statusChanged() {}

    // ---- per-file view state ----
    /// Before the state is saved: copy what the windows hold into `s` (the speed-search
    /// combo box entries into the history, the column positions ...).
    virtual void collectViewState(FileViewState& /*s*/) {}
    /// After the state was loaded: show it (number check boxes, combo box, columns).
    virtual void applyViewState(const FileViewState& /*s*/) {}

    // ---- menus of the main window ----
    /// Sets or clears the check mark of Sort menu item `command` (2430-2449).
    virtual void setSortCheck(int /*command*/, bool /*checked*/) {}
    /// Appends the separator before the recent files to the File menu.
    virtual void appendRecentSeparator() {}
    /// Recent-file item `command` (104-107): appended to the File menu when absent, else
    /// relabelled.
    virtual void setRecentItem(int /*command*/, const QString& /*label*/) {}

    // ---- owners of message boxes ----
    virtual QWidget* recordListWidget() { return nullptr; }
};

}  // namespace tv

#pragma once
// Builds the children of the main window: the top bar, the alphabet bar, the record list,
// the column heading and the three bottom panels, in that order, wired to one another and
// to the main window. The list's logic (RecordList, ListInput, SpeedSearch) lives as long
// as the main window.

#include "core/main_children.h"

namespace listview {

/// Creates the children of `mainWindow` (their Qt parent) and returns them for the main
/// window's layout. `app` must outlive the main window.
tv::MainChildren CreateMainChildren(tv::App& app, QWidget* mainWindow);

}  // namespace listview

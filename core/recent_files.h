#pragma once
// The four most recently opened data files: AppSettings.File (keys "File0"-"File3" of
// section "File") and the File menu items 104-107 that mirror them.

#include <QString>

namespace tv {

/// Menu label of entry `entry` (0-3): "&<entry+1> <path>", a path longer than 25
/// characters shown as its first 3 characters, "..." and its last 22.
QString RecentFileLabel(int entry, const QString& path);

/// Main window creation: a separator when entry 0 is filled, then an item for every
/// filled entry.
void BuildRecentFileMenu();

/// After a successful open of `path`: a path already listed changes nothing; otherwise it
/// becomes entry 0 and the others move down one (with all four filled, the oldest falls
/// out); the keys of the filled entries are written and their menu items appended or
/// relabelled. 0, or db::e4write when TVPX.INI could not be written (the menu shows the
/// entries all the same).
[[nodiscard]] int AddRecentFile(const QString& path);

}  // namespace tv

#pragma once
// The main window's commands on the contact file: New, Open, the recent files, the sort
// orders, pack and re-index, and the greying of the writing commands for a read-only file.

namespace tv {

class MainWindow;

/// Installs the handlers of those commands on `w` and fills the recent-file items of the
/// File menu. Called once when the main window is made.
void InstallContactCommands(MainWindow& w);

}  // namespace tv

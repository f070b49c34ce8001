#pragma once
// The record dialogs' commands: Add (2350, Ctrl+A), Edit (2150, Ctrl+E), Attach Note
// (2400, Ctrl+N), Find (2250, Shift+F3), Deleted Records (2417), Record Info (600, Ctrl+I)
// and Copy (2050, Ctrl+Insert), and the top bar's add, edit, search and note buttons.

namespace tv {

class CommandRegistry;

/// Installs those commands and buttons on the main window. Called once when it is made.
void InstallRecordCommands(CommandRegistry& r);

}  // namespace tv

#pragma once
// The contact file at start-up and at shutdown, as the main window's life needs it.

namespace tv {

class App;

/// Start-up with the main window created: initialises the engine for the contact file,
/// opens and checks app.contactPath (asking to create it when missing), and reads the
/// first and last record of the current order. Returns false when the file cannot be
/// used, after telling the user so (string 9, owned by the record list); the program then
/// ends with exit code 0.
bool openStartupContactFile(App& app);

/// Shutdown: saves the per-file state of the open contact file and closes every file of
/// the contact engine context. Does nothing when no file is open.
void closeContactFileAtShutdown(App& app);

}  // namespace tv

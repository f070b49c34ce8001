#pragma once
// Where a subsystem installs its commands and top bar buttons. The main window implements
// it; each subsystem folder has one install function, called once when the main window is
// made (app/subsystems.cpp), that takes this interface, so no subsystem depends on app/.
//
//   void InstallRecordCommands(tv::CommandRegistry& r) {
//       r.setCommandHandler(cmd::AddRecord, [&r](long) { ... });
//       r.setTopBarCommand(cmd::TopBarAdd, cmd::AddRecord);
//   }
//
// Handlers run on the user-interface thread through the main window's WNDPROC, so help
// mode, greying and the read-only switch apply to them like to every other command.

#include <functional>

class QWidget;

namespace tv {

class App;
class RecordListOps;

class CommandRegistry {
  public:
    using Handler = std::function<void(long lParam)>;
    virtual ~CommandRegistry() = default;

    /// The application object and the window that owns the subsystems' dialogs (the main
    /// window). Both outlive every handler.
    virtual App& app() const = 0;
    virtual QWidget* window() = 0;

    /// Serves command `command` (menu item, accelerator, button) with `handler`; its menu
    /// item is enabled unless greyed. A later call for the same command replaces the
    /// handler. A command that the menu forwarded to a top bar button is from now on served
    /// by the handler itself.
    virtual void setCommandHandler(int command, Handler handler) = 0;
    /// Greys or enables `command`; a greyed command does not run.
    virtual void setCommandEnabled(int command, bool enabled) = 0;
    virtual bool isCommandEnabled(int command) const = 0;
    /// Runs `command` as a menu choice would (WNDPROC). False when nothing serves it.
    virtual bool runCommand(int command, long lParam = 0) = 0;

    /// Top bar button `button` (cmd::TopBarAdd .. cmd::TopBarClipboardDial) runs
    /// `command` when clicked; until then the button stays greyed.
    virtual void setTopBarCommand(int button, int command) = 0;

    /// The record list's operations (refill after a change, the selected row's record);
    /// null when the window has no list.
    virtual RecordListOps* recordList() = 0;

    /// The dial box: `factory` makes it (owned by `owner`, the main window) when the dial
    /// command (cmd::Dial with lParam cmd::DialFromWindow) runs and none exists; at most one
    /// exists; null from the factory means no call was started.
    using DialBoxFactory = std::function<QWidget*(QWidget* owner)>;
    virtual void setDialBoxFactory(DialBoxFactory factory) = 0;
    /// The dial box while it exists, else null.
    virtual QWidget* dialBox() const = 0;

    /// Runs `handler` at shutdown, before the program's resources go (a serial port
    /// closes itself there).
    virtual void addReleaseHandler(std::function<void()> handler) = 0;
};

}  // namespace tv

#pragma once
// The main window (class "Telvora C.E."): it lays out its children, keeps the main
// window's timers, routes every menu command, accelerator and tool-button command through
// WNDPROC, runs menu help and help mode, and on closing stores its rectangle, closes the
// data and releases what the program holds.

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/menu_help.h"
#include "core/command_registry.h"
#include "core/main_children.h"

class QTimer;

namespace tv {

class App;
class MenuBar;
class ContactHooks;

inline constexpr char kMainWindowTitle[] = "Telvora Corporate Edition";
inline constexpr char kHelpFile[] = "TVPX.HLP";
inline constexpr char kHelpOnHelpFile[] = "WINHELP.HLP";

// The main window's own timer (the dial session owns the serial poll, redial, hang-up and
// connect clock timers, dialing/dial_session.h).
inline constexpr int TIMER_STATUS = 2;  // clock of the status strip and the icon, 60 s
inline constexpr int kStatusTimerPeriodMs = 60000;

class MainWindow : public QMainWindow, public CommandRegistry {
    Q_OBJECT
  public:
    /// Creates the window with its menu, accelerators and children (through
    /// app.createMainChildren), starts the status timer, and registers itself as
    /// app.mainWindow. Placement and showing are up to the caller.
    explicit MainWindow(App& app);
    ~MainWindow() override;

    /// Routes command `command` with second parameter `lParam` (the original's WM_COMMAND).
    /// Returns false when no part of the program serves the command (unknown, or its part is
    /// not there); a greyed command is not run.
    bool WNDPROC(int command, long lParam = 0);

    // ---- CommandRegistry: where the subsystems install their commands ----
    App& app() const override { return app_; }
    QWidget* window() override { return this; }
    /// A command served by another subsystem. Setting a handler enables its menu item; a
    /// menu entry that was forwarded to a top bar button runs the handler from now on.
    void setCommandHandler(int command, Handler handler) override;
    bool hasCommandHandler(int command) const;
    /// Greys or enables a command (and its menu item); a greyed command does not run.
    void setCommandEnabled(int command, bool enabled) override;
    bool isCommandEnabled(int command) const override;
    bool runCommand(int command, long lParam = 0) override { return WNDPROC(command, lParam); }
    void setTopBarCommand(int button, int command) override;
    RecordListOps* recordList() override { return children_.listOps; }
    /// The dial box: made by `factory` for the dial command; at most one exists.
    void setDialBoxFactory(DialBoxFactory factory) override {
        dialBoxFactory_ = std::move(factory);
    }
    QWidget* dialBox() const override;
    /// Called by ReleaseResources at shutdown (the serial port closes itself here).
    void addReleaseHandler(std::function<void()> handler) override;

    /// Brings every menu item's enabled state up to date (before a menu opens).
    void refreshMenuStates();

    /// Whether the main window's timer `id` (TIMER_STATUS) runs.
    bool timerRunning(int id) const;
    /// The status timer's tick: the clock texts renewed, the icon's time face when minimised.
    void statusTick();

    /// Lays the children out for the current client size (WM_SIZE).
    void layoutChildren();
    /// Applies changed display settings (Alpha, Bottons, Scroll): minimum size and layout.
    void applyDisplaySettings();

    /// Menu help: F1 in an open menu (help mode on, then WM_MENU_HELP), and the handler.
    void onMenuF1();
    void onMenuHelp();
    bool helpMode() const { return helpMode_; }

    /// The status text back to its resting value, repainted (WM_LBUTTONDOWN).
    void restoreRestingStatus();

    /// Shutdown of the window (WM_DESTROY): stores the rectangle when not minimised and the
    /// instance number is below 4, closes the data, releases resources. Runs once.
    void destroyWindow();

    const MainChildren& children() const { return children_; }
    MenuBar& menus() { return *menus_; }
    QWidget* client() const { return client_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void registerBuiltInCommands();
    // The window's timers with the original's ids: each runs `onTick` every `periodMs`
    // until killed.
    void SetTimer(int id, int periodMs, std::function<void()> onTick);
    void KillTimer(int id);
    void dial(long lParam);
    void topBar(int command);
    void storeRectangle();
    void ReleaseResources();
    void applyTopmost();
    void updateIcon();
    void activationChanged(bool active);  // WM_ACTIVATE
    void focusList();

    App& app_;
    std::unique_ptr<ContactHooks> contactHooks_;
    std::unique_ptr<QObject> dialogHelpHook_;
    QWidget* client_ = nullptr;
    MenuBar* menus_ = nullptr;
    MainChildren children_;
    std::map<int, Handler> handlers_;
    std::map<int, int> forwardedToTopBar_;  // menu command -> top bar command
    std::map<int, bool> greyed_;
    std::map<int, std::unique_ptr<QTimer>> timers_;
    std::vector<std::function<void()>> releaseHandlers_;
    DialBoxFactory dialBoxFactory_;
    bool helpMode_ = false;
    bool destroyed_ = false;
    // The receiving end of this window's connections to other objects' signals (the
    // application's link, the top bar). Destroyed first among the members, before Qt deletes
    // the children, so a child that still signals while it goes reaches nothing.
    QObject connections_;
};

/// The out-of-memory stop: string 38 with caption "Telvora ERROR 102", then the program
/// closes down as on exit and the message loop ends.
void OutOfMemoryStop();

/// Moves `window` (keeping its size, without repainting) so that its centre lies on the
/// centre of the main window's client area, `offset` pixels lower when offset is not 0.
void CenterOverMain(QWidget* window, int offset);

}  // namespace tv

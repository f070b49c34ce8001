#pragma once
// The application object: it owns the program's global state. There is one while the
// program runs (made in main) and each test makes its own, so nothing leaks between tests.
// Code deep inside a subsystem reaches it through App::current().
//
// Members are added by the subsystem that owns them; keep each one a plain member with a
// short comment naming what it holds (e.g. `ContactFile contactFile;`).

#include <QString>

#include "core/contact_file.h"
#include "core/contact_hooks.h"
#include "core/contact_record.h"
#include "core/main_children.h"
#include "core/main_window_link.h"
#include "core/printer_choice.h"
#include "core/read_only_ui.h"
#include "core/settings.h"
#include "platform/ui.h"

class QWidget;

namespace tv {

class App {
  public:
    /// Makes this the current application object. `theUi` (never null, not owned) must
    /// outlive the object. Only one App may exist at a time.
    explicit App(ui::Ui& theUi);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// The application object that exists now. Calling it when none exists is a bug.
    static App& current();
    static bool exists();

    ui::Ui& ui() const { return *ui_; }

    /// Every value of TVPX.INI (loaded by LoadSettings at start-up).
    AppSettings settings;

    /// 0 for the first running instance, else the previous running instance's + 1.
    int instanceNumber = 0;

    /// The main window once it exists (owned by main / the test), else null.
    QWidget* mainWindow = nullptr;

    /// The contact file path given on the command line or the default one.
    QString contactPath;

    /// The text of the status panel (4013) and its resting value, "Total number of
    /// records. " followed by the record total (set by the record count).
    QString statusText;
    QString restingStatusText;

    /// Whether the main window is the active window (the column heading reads it).
    bool mainWindowActive = true;

    /// Builds the main window's children (the list view's CreateMainChildren).
    MainChildrenFactory createMainChildren;

    /// Commands to the main window, manual dialing with a number, the open dial box: what
    /// any part asks of the windows without holding them (core/main_window_link.h).
    MainWindowLink mainWindowLink;

    // ---- state owned by other subsystems is added below ----

    /// The open contact data file, its engine context and its per-file view state.
    ContactFile contactFile;
    /// The current contact (filled by ReadContact, written by WriteContact/AppendContact).
    ContactRecord contactRecord;
    /// The commands and buttons greyed while the contact file is read-only.
    ReadOnlyUi readOnlyUi;
    /// What the contact file's logic asks of the windows; installed by the main window.
    ContactHooks* contactHooks = nullptr;
    /// The printer, page setup and printer font every print job uses (printing/).
    PrinterChoice printerChoice;
    /// The file chosen by the last import or export file dialog.
    QString exchangePath;

  private:
    ui::Ui* ui_;
};

/// Message box with text string `textId` and caption string `captionId` (44 information,
/// 45 error) through the application's Ui. Returns the button pressed.
int StringBox(QWidget* owner, int textId, int captionId, unsigned flags);

}  // namespace tv

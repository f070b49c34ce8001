#pragma once
// The seam between program logic and the user: message boxes, cursors, beeps and the
// common dialogs (file, print, printer setup, font). The program installs QtUi (platform/qt_ui.h);
// tests install a ScriptedUi (tests/support/scripted_ui.h) that records every call and answers from
// a script.

#include <QString>
#include <QStringList>

class QFont;
class QPrinter;
class QWidget;

namespace ui {

// Message box flags and answers, with the values of the original platform.
enum : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_ICONHAND = 0x0010,
    MB_ICONSTOP = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONASTERISK = 0x0040,
    MB_ICONINFORMATION = 0x0040,
    MB_DEFBUTTON2 = 0x0100,
    MB_TYPEMASK = 0x000F,
    MB_ICONMASK = 0x00F0,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

enum class Cursor { Arrow, Wait, Cross };

/// What a help request asks the help window for (the original's WinHelp commands).
enum class HelpCommand { Context, Index, Quit };

/// One file dialog request: caption, starting directory or file, filters ("Data files (*.dbf)").
struct FileRequest {
    QString caption;
    QString startPath;
    QStringList filters;
    int filterIndex = 0;  // which filter is selected at first, from 0
};
/// What the user chose: an empty path means Cancel. filterIndex tells the chosen filter.
struct FileChoice {
    QString path;
    int filterIndex = 0;
};

/// What the user chose in the print dialog. The printer (or PDF file) chosen there is set on
/// the QPrinter the dialog was given.
struct PrintChoice {
    bool accepted = false;    // OK (false: Cancel, nothing is printed)
    bool selection = false;   // "Selection" instead of "All"
    bool toTextFile = false;  // "Print to file (TV_LIST.TXT)"
    int copies = 1;           // at least 1
};

class Ui {
  public:
    virtual ~Ui() = default;
    /// Shows a modal message box owned by `owner` (may be null), over the owner's window or,
    /// while that is not shown yet, over the nearest shown window behind it; returns IDOK,
    /// IDYES, ...
    virtual int messageBox(QWidget* owner, const QString& text, const QString& caption,
                           unsigned flags) = 0;
    virtual void setCursor(Cursor c) = 0;
    virtual void beep() = 0;
    virtual FileChoice openFile(QWidget* owner, const FileRequest& req) = 0;
    virtual FileChoice saveFile(QWidget* owner, const FileRequest& req) = 0;
    /// Opens the help window: topic `context` of help file `file` ("TVPX.HLP"), its index,
    /// or closes it (Quit). "WINHELP.HLP" is the help on using help.
    virtual void winHelp(const QString& file, HelpCommand command, int context) = 0;

    // The printing dialogs. A Ui that cannot show one answers Cancel.

    /// The print dialog for `printer`: printer or PDF file, All or Selection, copies, no page
    /// range, and "Print to file (TV_LIST.TXT)" (unchecked each time).
    virtual PrintChoice printDialog(QWidget* owner, QPrinter& printer);
    /// Printer setup: the installed printers and the page setup of `printer`; the choice is
    /// set on `printer`. True after OK.
    virtual bool printerSetup(QWidget* owner, QPrinter& printer);
    /// The font dialog (scalable fonts) starting at `font`; after OK `font` is the choice and
    /// the result is true.
    virtual bool chooseFont(QWidget* owner, QFont& font);
};

}  // namespace ui

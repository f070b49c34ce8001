#pragma once
// Start-up and the main loop: the instance number, the settings, the main window at its
// remembered or default place, the contact file, the loop, and the exit code.

#include <QRect>
#include <QString>
#include <QStringList>

#include "core/main_children.h"

class QApplication;

namespace tv {

struct AppSettings;

/// The contact file to open: the whole command line (the arguments after the program
/// name, joined by blanks) when there is one, else "TELVORA.DBF" in `currentDir`.
QString StartupContactPath(const QStringList& arguments, const QString& currentDir);

/// Where the main window opens. With Userdefined 1 the rectangle of section "TVxy" for
/// `instance` (left x, top y, right w, bottom h; defaults 100, 100, 200, 200); with
/// Windowsdefault 1 (it wins) or with neither set, the system's default place and size.
struct StartPlacement {
    bool systemDefault = true;
    QRect rect;  // the window's rectangle (without the window manager's frame)
};
StartPlacement ComputeStartPlacement(const AppSettings& s, int instance);

/// Runs the program in `qapp`: everything from registering the instance to the end of
/// the message loop. Returns the exit code.
int RunProgram(QApplication& qapp, MainChildrenFactory createChildren);

}  // namespace tv

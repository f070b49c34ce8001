// The program's entry point.
#include <QApplication>

#include "app/startup.h"
#include "listview/create_main_children.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    qapp.setApplicationName(QStringLiteral("Telvora"));
    qapp.setQuitOnLastWindowClosed(false);  // the main window's closing ends the loop
    return tv::RunProgram(qapp, listview::CreateMainChildren);
}

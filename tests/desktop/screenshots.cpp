// screenshots DIR: saves the About box (sliding, and bouncing after a right click) and two
// help topics as PNG files in DIR, drawn by the real windows, to be looked at as a user
// sees them (run under an X server: xvfb-run screenshots DIR).
#include <QApplication>
#include <QDir>
#include <QTextBrowser>

#include "listview/about_box.h"
#include "platform/help_viewer.h"
#include "resources/resources_init.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    if (argc != 2)
        return 2;
    res::InitResources();
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    listview::AboutBox box(nullptr);
    box.show();
    for (int i = 0; i < 12; ++i)
        box.animation().slideTick();
    qapp.processEvents();
    box.grab().save(dir.filePath(QStringLiteral("about-slide.png")));
    box.animation().rightButton();
    for (int i = 0; i < 20; ++i)
        box.animation().bounceTick();
    qapp.processEvents();
    box.grab().save(dir.filePath(QStringLiteral("about-bounce.png")));
    box.done(1);

    int n = 0;
    for (int context : {4077, 5300}) {
        platform::HelpViewer help;
        help.showContext(context);
        qapp.processEvents();
        help.window()->window()->grab().save(
            dir.filePath(QStringLiteral("help-%1.png").arg(context)));
        ++n;
    }
    return n == 2 ? 0 : 1;
}

/*
 * Opens the log before the modal loop starts, and runs the viewer even when that opening fails.
 */
#include "calllog/call_log_commands.h"

#include "core/app.h"

namespace tv {

void CallLogCommands::viewLog(QWidget* owner) {
    App& app = App::current();
    if (app.mainWindowLink.dialBoxOpen())
        return;
    LogDialog dialog(owner, query, print);
    dialog.start();
    dialog.exec();
}

}  // namespace tv

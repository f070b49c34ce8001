// The contact file at start-up and at shutdown.
#include "app/startup_contact.h"

#include "core/app.h"
#include "core/data_file_lifecycle.h"
#include "resources/strings.h"

namespace tv {

bool openStartupContactFile(App& app) {
    if (StartContactFile())
        return true;
    QWidget* list = app.contactHooks ? app.contactHooks->recordListWidget() : nullptr;
    StringBox(list, 9, res::kCaptionError, ui::MB_ICONSTOP);
    return false;
}

void closeContactFileAtShutdown(App&) {
    ShutdownContactFile();
}

}  // namespace tv

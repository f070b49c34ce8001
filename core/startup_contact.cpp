// Until the contact file is opened at start-up, the program goes on without one.
#include "core/startup_contact.h"

namespace tv {

bool openStartupContactFile(App&) {
    return true;
}

void closeContactFileAtShutdown(App&) {}

}  // namespace tv

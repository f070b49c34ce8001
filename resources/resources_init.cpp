#include "resources/resources_init.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initCompiledResources() {
    Q_INIT_RESOURCE(help);
}

namespace res {

void InitResources() {
    static const bool done = (initCompiledResources(), true);
    (void)done;
}

}  // namespace res

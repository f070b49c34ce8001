/*
 * Binds View Log to one CallLogCommands object that the handler shares ownership of, so its query
 * outlasts each single run of the viewer.
 */
#include "calllog/install.h"

#include <memory>

#include "calllog/call_log_commands.h"
#include "core/command_ids.h"
#include "core/command_registry.h"

namespace tv {

void InstallCallLogCommands(CommandRegistry& registry, LogPrintHandler print) {
    auto commands = std::make_shared<CallLogCommands>();
    commands->print = std::move(print);
    registry.setCommandHandler(
        cmd::ViewLog, [commands, &registry](long) { commands->viewLog(registry.window()); });
}

}  // namespace tv

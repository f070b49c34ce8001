#include "app/subsystems.h"

#include "calllog/install.h"
#include "core/command_registry.h"
#include "dialing/install.h"
#include "exchange/install.h"
#include "printing/call_log_command.h"
#include "printing/install.h"
#include "records/install.h"

// Each subsystem folder adds its install header here and one call below:
//   #include "records/install.h"   ...   InstallRecordCommands(registry);

namespace tv {

void InstallSubsystems(CommandRegistry& registry) {
    // One line per subsystem folder, in the order of the folders (records, dialing, call
    // log, printing, exchange); a later install of the same command replaces an earlier.
    InstallRecordCommands(registry);
    InstallDialing(registry);
    InstallCallLogCommands(registry, print::PrintCallLogReport);
    InstallPrintCommands(registry);
    InstallExchangeCommands(registry);
}

}  // namespace tv

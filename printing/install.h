#pragma once
// The printing commands of the main window: File, Print (1050, 1051), Printer setup (1070)
// and Printer font (1060).

namespace tv {

class CommandRegistry;

/// Installs the four printing commands on `r`.
void InstallPrintCommands(CommandRegistry& r);

}  // namespace tv

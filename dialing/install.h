#pragma once
// Dialing in the program: the dial command's box, manual and clipboard dialing, the modem
// and redial settings, and the end of a running call when the program closes.

namespace tv {

class CommandRegistry;

/// Installs dialing into the main window: the dial box factory (command 4016), Manual dial
/// (5400, top bar 107), Clipboard dialing (114, top bar 112), Modem settings (3050) and
/// Redial settings (3080). The dial session lives as long as the window; at shutdown a
/// running call is saved with its note and the port is closed.
void InstallDialing(CommandRegistry& registry);

}  // namespace tv

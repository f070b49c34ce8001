#pragma once
// The one place where every subsystem installs its commands and top bar buttons.

namespace tv {

class CommandRegistry;

/// Calls the install function of every subsystem folder with `registry` (the main window),
/// once, after the main window's own commands are in place.
void InstallSubsystems(CommandRegistry& registry);

}  // namespace tv

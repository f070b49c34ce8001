#pragma once
// The File, Import and File, Export commands, installed in the main window.

namespace tv {

class CommandRegistry;

/// Serves the Import commands (delimited text, the five dBase sources, vCard files) and the
/// Export commands (delimited, fixed-length, vCard) through `r`. The delimited import's
/// field numbers are kept from one run of its dialog to the next for the program's run.
void InstallExchangeCommands(CommandRegistry& r);

}  // namespace tv

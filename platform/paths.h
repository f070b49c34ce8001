#pragma once
// Where the program's files live.

#include <QString>

namespace paths {

/// The settings directory, where TVPX.INI lives: $TELVORA_SETTINGS_DIR, else
/// $XDG_CONFIG_HOME/telvora, else ~/.config/telvora. Created when missing.
QString settingsDir();

/// The program directory ("beside the program": tvpxcfg.dat, TVLOG.DBF): $TELVORA_HOME,
/// else the executable's directory when it is writable, else $XDG_DATA_HOME/telvora
/// (default ~/.local/share/telvora). Created when missing.
QString programDir();

/// The per-user runtime directory for the instance registry: $XDG_RUNTIME_DIR/telvora,
/// else /tmp/telvora-<uid>. Created (mode 0700) when missing. When that path is a link, or
/// a directory of another user or one others may write to, <settings dir>/run is used.
QString runtimeDir();

/// `name` in the settings directory / program directory.
QString inSettingsDir(const QString& name);
QString inProgramDir(const QString& name);

}  // namespace paths

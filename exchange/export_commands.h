#pragma once
// The exports as the File, Export commands run them on the open contact file, in the
// current sort order, after the file dialog.

#include <QString>

#include "exchange/export_file.h"

namespace tv::exchange {

/// True (after "Unable to open data file.", caption "Telvora") when `path` is the open
/// contact file, its index or memo file, or the call log: an export never overwrites them.
bool ExportTargetRefused(const QString& path);

/// Writes every contact of the current sort order to `path` in `layout`. Returns 0, else
/// the code of what failed (told to the user).
int RunTextExport(ExportLayout layout, const QString& path);

/// Writes every contact of the current sort order to `path` as vCard 3.0, notes included.
int RunVCardExport(const QString& path);

}  // namespace tv::exchange

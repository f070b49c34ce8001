#pragma once
// The delimited import without its dialog: lines of a text file become contacts appended
// behind the last record of an open contact file in one bulk write. Packing the file to
// index them is the caller's part.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/dbengine.h"
#include "exchange/import_fields.h"

namespace tv::exchange {

/// What the "IMPORT" dialog gathers.
struct DelimitedImportSettings {
    /// Field number of each target (kDelimitedTargets order); 0 or less: not imported.
    std::array<std::int16_t, kDelimitedTargetCount> fieldNumbers{};
    char quote = '"';  // Q
    char end = ',';    // E
    /// Dial choices every record gets: combo indexes (0: none).
    int businessPrefix = 0, businessSuffix = 0, homePrefix = 0, homeSuffix = 0;
};

/// The outcome of an import run.
struct ImportTotals {
    long long records = 0;   // records written
    long long replaced = 0;  // characters the code page could not hold, stored as "?"
};

/// Called with the number of records written so far, before each line is handled.
using ImportProgress = std::function<void(long long written)>;

/// The dial choice text of combo index `index` (0: empty; else the character of that code).
std::string ChoiceText(int index);

/// Reads `path` (UTF-8 when the whole file is valid UTF-8, a leading byte order mark
/// dropped; else Windows-1252) and appends one record per line that is not blank to `data`,
/// which the caller holds exclusively. Each record starts blank, gets the mapped values cut
/// to the file's field widths, the case rules, the business dial choices and ISMEMO "F".
/// Returns 0 when every record was written and the header updated; db::e4open when the text
/// file cannot be opened (nothing written); else the engine's code or db::e4read (the file
/// then keeps its old record count). `totals` tells what was written either way.
[[nodiscard]] int ImportDelimited(db::Data4* data, const std::string& path,
                                  const DelimitedImportSettings& settings,
                                  const ImportProgress& progress, ImportTotals& totals);

}  // namespace tv::exchange

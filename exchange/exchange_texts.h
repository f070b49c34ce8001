/*
 * Gathers the wording that the import and export commands show, as plain constants without logic.
 * The callers shown turn them into QString with fromLatin1, so the bytes have to be Latin-1. Some
 * are fragments or hold %1, and only make sense in the place where the caller completes them.
 */
#pragma once
// The texts of the import and export commands: their file dialogs, progress lines and
// messages.

namespace tv::exchange::text {

// File dialogs.
inline constexpr const char* kDelimitedImportTitle = "Delimited ASCII File Import";
inline constexpr const char* kDelimitedExportTitle = "Delimited ASCII Export Data";
inline constexpr const char* kFixedExportTitle = "Fixed lenght ASCII Export Data";
inline constexpr const char* kDbaseOpenTitle = "dBase File Open";
// ChooseDbaseSource() splits this at "|" into pairs, so descriptions and patterns must alternate.
// The first three pairs follow the DbaseFilter values 1 to 3, and a new pair between them would
// shift the menu's choice. The closing "|" leaves an empty part, which the split skips.
inline constexpr const char* kDbaseFilters =
    "dBase III & IV (*.DBF)|*.DBF|Direkto Files(*.DBS)|*.DBS|Old Telvora Files(*.TVB)|*.TVB|"
    "All Files(*.*)|*.*|";
inline constexpr const char* kVCardImportTitle = "vCard File Import";
inline constexpr const char* kVCardExportTitle = "vCard Export";
inline constexpr const char* kVCardFilters = "vCard Files(*.VCF)|*.VCF|All Files(*.*)|*.*|";

// Progress in the status panel (%1: the count).
inline constexpr const char* kImportingRecord = "Importing record No.:  %1";  // "%s %d"
inline constexpr const char* kImportingDbase = "Importing Record No: %1";
inline constexpr const char* kExportingRecord = "Exporting record No.:  %1";

// Messages.
inline constexpr const char* kCaptionTelvora = "Telvora";
// Told for an export target that the program itself uses, and when the export file cannot be
// created.
inline constexpr const char* kUnableToOpen = "Unable to open data file.";
// Starts in mid-sentence because "This file" and the path are put before it.
inline constexpr const char* kLogFile =
    "is the Telvora log file,\nand NOT useable as a Telvora data file.";
// The line break at the end puts the path, added by the caller, on a line of its own.
inline constexpr const char* kSameFile = "Unable to import from-to the same data file!\n";
inline constexpr const char* kUnknownDbase = "Do not know how to handle this data file!";
inline constexpr const char* kMakeSelection = "Make a Selection";
inline constexpr const char* kImportFailed =
    "The import was not completed: no record of this run was stored.";
inline constexpr const char* kVCardImportFailed =
    "The import stopped: %1 contacts were stored before the failure.";
inline constexpr const char* kPackFailed =
    "The imported records were stored, but indexing them failed: the list shows them once "
    "the file is indexed again (Ctrl+Shift+I).";
// Covers a failed write as well as a walk over the contacts that broke off early.
inline constexpr const char* kExportFailed = "The export file was not written completely.";
inline constexpr const char* kReplaced =
    "%1 characters of the imported text have no place in the data file's code page and "
    "were stored as \"?\".";

}  // namespace tv::exchange::text

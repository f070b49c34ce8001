#pragma once
// Printers made from the program's printer choice, and what a dialog changed kept in it.

#include <memory>

#include "core/printer_choice.h"

class QPrinter;

namespace tv::print {

/// A printer at its full resolution set up as `choice` says (with no printer installed it
/// prints to PDF, and no file is chosen yet).
std::unique_ptr<QPrinter> MakePrinter(const PrinterChoice& choice);

/// Keeps the printer and page setup `printer` has now (after a dialog changed them).
void KeepPrinter(PrinterChoice& choice, const QPrinter& printer);

/// Whether `printer` has somewhere to print: an installed printer, or a PDF file.
bool HasDestination(const QPrinter& printer);

}  // namespace tv::print

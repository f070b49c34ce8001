#pragma once
// The program's choice of printer, page setup and printer font, kept while it runs: Printer
// setup and every print dialog change it, Printer font sets the font, every job prints
// with it.

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <memory>
#include <optional>

#include "printing/printer_font.h"

class QPrinter;

namespace tv::print {

struct PrinterChoice {
    QString printerName;                    // "" until chosen: the system's default printer
    std::optional<QPageLayout> pageLayout;  // none until chosen: the printer's own
    QFont font = DefaultPrinterFont();      // its point size is printed at any resolution
};

/// A printer at its full resolution set up as `choice` says (with no printer installed it
/// prints to PDF, and no file is chosen yet).
std::unique_ptr<QPrinter> MakePrinter(const PrinterChoice& choice);

/// Keeps the printer and page setup `printer` has now (after a dialog changed them).
void KeepPrinter(PrinterChoice& choice, const QPrinter& printer);

/// Whether `printer` has somewhere to print: an installed printer, or a PDF file.
bool HasDestination(const QPrinter& printer);

}  // namespace tv::print

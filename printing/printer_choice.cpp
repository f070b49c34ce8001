/*
 * Carries the printer name and page layout from the kept choice into a new QPrinter and back again
 * after a dialog, and tells whether that printer can be printed on.
 */
#include "printing/printer_choice.h"

#include <QPrinter>

namespace tv::print {

std::unique_ptr<QPrinter> MakePrinter(const PrinterChoice& choice) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!choice.printerName.isEmpty())
        printer->setPrinterName(choice.printerName);
    if (choice.pageLayout)
        printer->setPageLayout(*choice.pageLayout);
    return printer;
}

void KeepPrinter(PrinterChoice& choice, const QPrinter& printer) {
    // PDF output names no installed printer, so the name kept before stays for the next job; the
    // page layout is kept either way.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        choice.printerName = printer.printerName();
    choice.pageLayout = printer.pageLayout();
}

bool HasDestination(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid() && !printer.printerName().isEmpty();
}

}  // namespace tv::print

#pragma once
// The print entry of the phone list and the call log report, and the two printer commands:
// the print dialog, then the job on the device the user chose (a printer, a PDF file, or
// TV_LIST.TXT) under the progress dialog; Printer setup; Printer font.

#include <functional>

#include "platform/ui.h"
#include "printing/page_device.h"
#include "printing/print_monitor.h"
#include "printing/printer_choice.h"

class QWidget;

namespace tv::print {

/// A job: prints on `device` as the dialog's answer says (Selection, copies), asking
/// `monitor` before each page. Returns a PrintResult code.
using PrintJob =
    std::function<int(PageDevice& device, const ui::PrintChoice& answer, PrintMonitor& monitor)>;

/// Shows the print dialog over `owner` for `choice`'s printer and keeps the printer chosen
/// there. After OK: Selection without a selected row (`hasSelection` false) is refused;
/// "Print to file" prints to TV_LIST.TXT in the current directory, else to the chosen
/// printer or PDF file with `choice`'s font; without either the job is refused (string 33).
/// The job runs under the progress dialog "Telvora Printing" for `document`. The user is
/// told of every failure. Returns the job's result, kCancelled after the dialog's Cancel.
int PrintWithDialog(QWidget* owner, PrinterChoice& choice, bool hasSelection,
                    const QString& document, const PrintJob& job);

/// Printer setup (1070): the installed printers and the page setup. With no printer
/// installed the user is told (string 33). The choice is kept. True after OK.
bool PrinterSetup(QWidget* owner, PrinterChoice& choice);

/// Printer font (1060): the font dialog (scalable fonts) starting at the kept font; after
/// OK the new font is kept. True after OK.
bool ChoosePrinterFont(QWidget* owner, PrinterChoice& choice);

}  // namespace tv::print

/*
 * Runs the three printer commands on a PrinterChoice that belongs to the caller and is updated in
 * place. Printing and setup build a temporary QPrinter from the choice, let a dialog change it and
 * copy its settings back. A print then picks a page device by the dialog's answer, hands it to the
 * job through RunOn and reports the result once, at the end.
 */
#include "printing/print_with_dialog.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "core/app.h"
#include "printing/print_result.h"
#include "printing/printer_page_device.h"
#include "printing/progress_dialog.h"
#include "printing/text_page_device.h"

namespace tv::print {
namespace {

int RunOn(QWidget* owner, PageDevice& device, const QString& document,
          const ui::PrintChoice& answer, const PrintJob& job) {
    // The dialog appears in its constructor and goes when the job returns, so it is gone before
    // ShowPrintResult puts up a message.
    PrintProgressDialog progress(owner, document, device.deviceName(), device.portName());
    return job(device, answer, progress);
}

}  // namespace

int PrintWithDialog(QWidget* owner, PrinterChoice& choice, bool hasSelection,
                    const QString& document, const PrintJob& job) {
    std::unique_ptr<QPrinter> printer = MakePrinter(choice);
    const ui::PrintChoice answer = App::current().ui().printDialog(owner, *printer);
    // Done before the answer is looked at, so what the dialog left in the printer is kept even
    // after Cancel.
    KeepPrinter(choice, *printer);
    if (!answer.accepted)
        return kCancelled;
    int result;
    if (answer.selection && !hasSelection) {
        result = kNoSelection;
    } else if (answer.toTextFile) {
        // This branch comes before the HasDestination test because a text file needs no printer.
        TextPageDevice device;
        result = RunOn(owner, device, document, answer, job);
    } else if (!HasDestination(*printer)) {
        result = kNoPrinter;
    } else {
        PrinterPageDevice device(*printer, choice.font);
        result = RunOn(owner, device, document, answer, job);
    }
    ShowPrintResult(owner, result);
    return result;
}

bool PrinterSetup(QWidget* owner, PrinterChoice& choice) {
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        ShowPrintResult(owner, kNoPrinter);
        return false;
    }
    std::unique_ptr<QPrinter> printer = MakePrinter(choice);
    const bool ok = App::current().ui().printerSetup(owner, *printer);
    KeepPrinter(choice, *printer);
    return ok;
}

bool ChoosePrinterFont(QWidget* owner, PrinterChoice& choice) {
    // The dialog works on a copy, so Cancel leaves the kept font as it was.
    QFont font = choice.font;
    if (!App::current().ui().chooseFont(owner, font))
        return false;
    choice.font = font;
    return true;
}

}  // namespace tv::print

/*
 * Runs a phone list job behind the print dialog, over either the whole order or the one selected
 * contact.
 */
#include "printing/phone_list_command.h"

#include "printing/print_result.h"
#include "printing/print_with_dialog.h"

namespace tv::print {

int PrintPhoneListCommand(QWidget* owner, PrinterChoice& choice, ListLayout layout,
                          ContactSource& order, ContactSource* selected) {
    return PrintWithDialog(
        owner, choice, selected != nullptr, QString::fromLatin1(kPhoneListDocument),
        [&](PageDevice& device, const ui::PrintChoice& answer, PrintMonitor& monitor) {
            ContactSource& source = answer.selection ? *selected : order;
            const int rc = PrintPhoneList(device, source, layout, answer.copies, monitor);
            // The job takes a failed read for the end of the walk and can still answer kPrinted,
            // so the source is asked here; any other code from the job is kept.
            return rc == kPrinted && source.result() != 0 ? kContactUnreadable : rc;
        });
}

}  // namespace tv::print

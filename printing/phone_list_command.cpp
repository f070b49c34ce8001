#include "printing/phone_list_command.h"

#include "printing/print_with_dialog.h"

namespace tv::print {

int PrintPhoneListCommand(QWidget* owner, PrinterChoice& choice, ListLayout layout,
                          ContactSource& order, ContactSource* selected) {
    return PrintWithDialog(
        owner, choice, selected != nullptr, QString::fromLatin1(kPhoneListDocument),
        [&](PageDevice& device, const ui::PrintChoice& answer, PrintMonitor& monitor) {
            ContactSource& source = answer.selection ? *selected : order;
            return PrintPhoneList(device, source, layout, answer.copies, monitor);
        });
}

}  // namespace tv::print

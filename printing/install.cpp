/*
 * Connects the main window's printing commands to the print code. The handlers hold the registry
 * by reference and fetch the window and the printer choice through it when a command runs, so it
 * must outlive them. The two list commands differ only in layout and share PrintList.
 */
#include "printing/install.h"

#include <optional>

#include "core/app.h"
#include "core/command_ids.h"
#include "core/command_registry.h"
#include "core/main_children.h"
#include "printing/order_contacts.h"
#include "printing/phone_list_command.h"
#include "printing/print_with_dialog.h"

namespace tv {
namespace {

void PrintList(CommandRegistry& r, print::ListLayout layout) {
    App& app = r.app();
    if (!app.contactFile.isOpen())
        return;
    // Stays 0 when there is no list or no selected row; only a number above 0 makes a OneContact.
    long selected = 0;
    if (RecordListOps* list = r.recordList(); list && list->selectedRow() >= 0)
        selected = list->RecordOfRow(list->selectedRow());
    print::OrderContacts order(app.contactFile);
    // Lives in this frame, so the pointer passed below is good only until PrintList returns.
    std::optional<print::OneContact> one;
    if (selected > 0)
        one.emplace(app.contactFile, selected);
    print::PrintPhoneListCommand(r.window(), app.printerChoice, layout, order,
                                 one ? &*one : nullptr);
}

}  // namespace

void InstallPrintCommands(CommandRegistry& r) {
    r.setCommandHandler(cmd::PrintNames,
                        [&r](long) { PrintList(r, print::ListLayout::NamesAndNumbers); });
    r.setCommandHandler(cmd::PrintAll, [&r](long) { PrintList(r, print::ListLayout::AllFields); });
    r.setCommandHandler(cmd::PrinterSetup,
                        [&r](long) { print::PrinterSetup(r.window(), r.app().printerChoice); });
    r.setCommandHandler(cmd::PrinterFont, [&r](long) {
        print::ChoosePrinterFont(r.window(), r.app().printerChoice);
    });
}

}  // namespace tv

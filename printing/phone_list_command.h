#pragma once
// File, Print: "Print Names and Numbers only" (1050) and "Print All Fields" (1051).

#include "printing/contact_source.h"
#include "printing/phone_list_job.h"
#include "printing/printer_choice.h"

class QWidget;

namespace tv::print {

/// Shows the print dialog and prints the phone list in `layout`: every contact of `order`,
/// or with Selection the one contact of `selected` (null when no row is selected: Selection
/// is then refused with "No Record Selected"). Returns the PrintResult; the user has been
/// told of any failure.
int PrintPhoneListCommand(QWidget* owner, PrinterChoice& choice, ListLayout layout,
                          ContactSource& order, ContactSource* selected);

}  // namespace tv::print

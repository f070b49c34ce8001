#pragma once
// The log viewer's Print button: the call log report of the calls the viewer lists.

class QWidget;

namespace tv {
class CallListing;
struct PrinterChoice;
}  // namespace tv

namespace tv::print {

/// Shows the print dialog over the log viewer `dialog` and prints the report of `listing`'s
/// calls with `choice`'s printer and font; with Selection only the call of `row` (-1: none
/// selected, refused with "No Record Selected"). The user is told of any failure. Returns
/// the PrintResult.
int PrintCallLogCommand(QWidget* dialog, PrinterChoice& choice, const CallListing& listing,
                        int row);

/// The same with the application's printer choice: the log viewer's print handler.
void PrintCallLogReport(QWidget* dialog, const CallListing& listing, int row);

}  // namespace tv::print

#pragma once
// The results of a print job and what the user is told about each. Codes that have a text
// in the string table use that text's number.

#include <QString>

class QWidget;

namespace tv::print {

enum PrintResult : int {
    kPrinted = 0,
    kNoSelection = 12,          // Selection chosen but no row selected (nothing printed)
    kNoPrinter = 33,            // no printer to print on and no file chosen
    kEndDocFailed = 35,         // the document could not be finished
    kStartDocFailed = 36,       // the document could not be started
    kCancelled = 1000,          // the user pressed Cancel; not an error, nothing is shown
    kNoEntryFits = 1001,        // the font is too large for one entry per page (nothing printed)
    kContactUnreadable = 1002,  // a contact could not be read: the list printed is not whole
};

/// Tells the user about `result` with a message box owned by `owner` through the
/// application's Ui; kPrinted and kCancelled show nothing.
void ShowPrintResult(QWidget* owner, int result);

}  // namespace tv::print

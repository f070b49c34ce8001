/*
 * Turns the code a print job returns into one message box or none. The codes 1001 and 1002 have
 * their texts here, while the others that are shown go to StringBox by their own number.
 */
#include "printing/print_result.h"

#include "core/app.h"
#include "resources/strings.h"

namespace tv::print {

void ShowPrintResult(QWidget* owner, int result) {
    switch (result) {
        case kPrinted:
        case kCancelled:
            return;
        case kNoSelection:
            // The code itself is the string number, 12 here, so renumbering the enum would show
            // another text.
            StringBox(owner, kNoSelection, res::kCaptionInformation, ui::MB_OK);
            return;
        case kNoEntryFits:
            App::current().ui().messageBox(
                owner,
                QStringLiteral("The printer font is too large: not one entry fits on a page.\n"
                               "Choose a smaller printer font and print again."),
                res::LoadString(res::kCaptionInformation), ui::MB_OK | ui::MB_ICONINFORMATION);
            return;
        case kContactUnreadable:
            App::current().ui().messageBox(
                owner,
                QStringLiteral("A contact could not be read (another user may have changed or "
                               "packed the file):\nthe phone list is not complete. Print it "
                               "again."),
                res::LoadString(res::kCaptionError), ui::MB_OK | ui::MB_ICONHAND);
            return;
        default:
            // The codes 33, 35 and 36 arrive here, as does a code a job returns that has no case
            // above; it too is looked up as a string number.
            StringBox(owner, result, res::kCaptionError, ui::MB_OK | ui::MB_ICONHAND);
            return;
    }
}

}  // namespace tv::print

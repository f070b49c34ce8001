#pragma once
// The push buttons of a dialog: the row (or column) of Save, Cancel, Help and the like that
// every dialog of the program builds the same way.

#include <functional>
#include <initializer_list>
#include <vector>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace listview {

/// One button: its control id, its text ('&' before the mnemonic letter) and, where the
/// text alone does not say what the button does ("<< Assign"), the name a screen reader
/// announces.
struct DialogButton {
    int id;
    const char* text;
    const char* accessibleName = nullptr;
};

inline constexpr int kNoDefaultButton = 0;  // no control has id 0

/// Adds one push button per entry of `buttons` to `layout`, in order, as children of
/// `dialog`, and returns them in that order. Each button has the object name "button<id>",
/// the property "controlId" = id and the accessible name given (else its text without '&'),
/// and sends its id to `press` when clicked (nothing is connected when `press` is empty).
/// The button whose id is `defaultId` becomes the default button, which Enter presses while
/// the focus is in a field; Enter on a button that has the focus presses that button (a
/// focused Cancel cancels). With kNoDefaultButton the default stays as it was.
std::vector<QPushButton*> AddDialogButtons(QBoxLayout* layout, QWidget* dialog,
                                           std::initializer_list<DialogButton> buttons,
                                           int defaultId,
                                           const std::function<void(int)>& press = {});

}  // namespace listview

#pragma once
// Every help context number the program passes to the help window, in one place: the
// menu's items and popups (menu help and help mode), the dialogs' Help buttons and F1,
// the extended help and keys topics. The help bundle must hold a topic for each; the
// help topics test opens them all.

#include <vector>

namespace tv {

/// One context a window passes, with the name of the constant it passes it by.
struct NamedHelpContext {
    const char* name;  // the constant's name as the window's code spells it
    int context;
};

/// The contexts dialogs and the Help menu's commands pass by name (a dialog's
/// "helpContext" property, its Help button, the extended help and keys topics).
const std::vector<NamedHelpContext>& NamedHelpContexts();

/// Every context number the program can pass, each once, in ascending order: the named
/// ones, every menu command that help mode answers with its own number (the recent data
/// files included), and each popup's context from menu help.
std::vector<int> AllHelpContexts();

}  // namespace tv

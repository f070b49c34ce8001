#pragma once
// Menu help: what F1 in an open menu does with the item or popup that is highlighted.
// Contexts of popups come from their positions (counted from 0, separators included):
// top-level popup p has context 1000 * (p + 1), except the Options popup (p = 4), which
// runs help on help instead; popup q inside top-level popup p has 1000 * p + 50 * q + 1050.

namespace tv {

/// The highlighted menu entry.
struct MenuHighlight {
    enum Kind { None, Command, Popup } kind = None;
    int command = 0;  // Command: its id
    int top = -1;     // Popup: position of the top-level popup
    int sub = -1;     // Popup: position inside the top-level popup, -1 for the top level
};

/// What menu help does.
struct MenuHelpAction {
    enum Kind {
        Nothing,        // nothing highlighted
        RunInHelpMode,  // help mode on, then run `value` (the command lands in help mode)
        ShowContext,    // open help topic `value` of TVPX.HLP
        RunCommand,     // run command `value` as it stands (help on help)
    } kind = Nothing;
    int value = 0;
};

/// What F1 does with highlight `h`: a command runs in help mode, a popup shows its context
/// (the Options popup runs help on help), nothing highlighted does nothing.
MenuHelpAction ResolveMenuHelp(const MenuHighlight& h);

/// In help mode a command opens its help topic instead of running, except these, which run.
bool RunsInHelpMode(int command);

}  // namespace tv

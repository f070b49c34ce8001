/*
 * Decides what F1 does for a highlighted menu entry, and which commands still run in help mode,
 * from the arguments alone.
 */
#include "app/menu_help.h"

#include "core/command_ids.h"

namespace tv {

MenuHelpAction ResolveMenuHelp(const MenuHighlight& h) {
    switch (h.kind) {
        case MenuHighlight::None:
            return {};
        case MenuHighlight::Command:
            return {MenuHelpAction::RunInHelpMode, h.command};
        case MenuHighlight::Popup:
            if (h.sub < 0) {
                // This concerns the popup's own title; a submenu at its position 0 still gets 4000
                // + 1050 = 5050.
                if (h.top == 4)
                    return {MenuHelpAction::RunCommand, cmd::HelpOnHelpFromMenuHelp};
                return {MenuHelpAction::ShowContext, 1000 * (h.top + 1)};
            }
            // Top 1, sub 3 gives 1000 + 150 + 1050 = 2200.
            return {MenuHelpAction::ShowContext, 1000 * h.top + 50 * h.sub + 1050};
    }
    return {};
}

bool RunsInHelpMode(int command) {
    return command == cmd::HelpOnHelpFromMenuHelp || command == cmd::HelpForHelp ||
           command == cmd::KeysHelp || command == cmd::HelpIndex;
}

}  // namespace tv

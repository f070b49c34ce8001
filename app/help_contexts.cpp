/*
 * Gathers help context numbers from a fixed table of named constants, a recursive walk of the menu
 * resource and the range of recent-file commands. The walk puts its questions to RunsInHelpMode()
 * and ResolveMenuHelp(), which the main window also uses to answer menu help, so the list follows
 * their decisions. Everything lands in one vector that is sorted and stripped of duplicates at the
 * end, so sources may overlap and come in any order.
 */
#include "app/help_contexts.h"

#include <algorithm>

#include "app/menu_help.h"
#include "calllog/log_controls.h"
#include "core/command_ids.h"
#include "dialing/manual_dial_dialog.h"
#include "dialing/no_number_dialog.h"
#include "dialing/redial_dialog.h"
#include "dialing/setup_dialog.h"
#include "exchange/dbase_import_dialog.h"
#include "exchange/import_dialog.h"
#include "listview/alphabet_dialog.h"
#include "listview/customise_dialogs.h"
#include "listview/display_options.h"
#include "records/add_record_dialog.h"
#include "records/deleted_dialog.h"
#include "records/edit_record_dialog.h"
#include "records/note_dialog.h"
#include "records/search_dialog.h"
#include "resources/menu_tvpx.h"

namespace tv {
namespace {

// Name and value come from the same token, so they cannot drift apart: (cmd, Dial) gives {"Dial",
// cmd::Dial}. The qualifier is not part of the name.
#define TV_NAMED_CONTEXT(qualified, bare) \
    NamedHelpContext {                    \
#bare, qualified::bare            \
    }

// Walks the menu: every command's own number, and the context menu help gives each popup.
void CollectMenu(const std::vector<res::MenuEntry>& entries, int top, std::vector<int>& out) {
    for (int pos = 0; pos < static_cast<int>(entries.size()); ++pos) {
        const res::MenuEntry& e = entries[pos];
        if (e.kind == res::MenuEntry::Command) {
            if (!RunsInHelpMode(e.id))  // help on help, keys and index run instead
                out.push_back(e.id);
        } else if (e.kind == res::MenuEntry::Popup) {
            MenuHighlight h;
            h.kind = MenuHighlight::Popup;
            // `top` is negative only on the menu bar itself. A popup at bar position 2 gives top
            // 2, sub -1; one at position 4 inside it gives top 2, sub 4. Deeper popups keep the
            // bar position as top.
            h.top = top < 0 ? pos : top;
            h.sub = top < 0 ? -1 : pos;
            MenuHelpAction a = ResolveMenuHelp(h);
            if (a.kind == MenuHelpAction::ShowContext)  // the Options popup runs help on help
                out.push_back(a.value);
            CollectMenu(e.children, top < 0 ? pos : top, out);
        }
    }
}

}  // namespace

const std::vector<NamedHelpContext>& NamedHelpContexts() {
    static const std::vector<NamedHelpContext> table = {
        TV_NAMED_CONTEXT(help, ExtendedHelpTopic),
        TV_NAMED_CONTEXT(cmd, RecordInfo),
        TV_NAMED_CONTEXT(cmd, About),
        TV_NAMED_CONTEXT(cmd, Dial),
        TV_NAMED_CONTEXT(help, KeysHelpTopic),
        TV_NAMED_CONTEXT(listview, kAlphabetHelpContext),
        TV_NAMED_CONTEXT(listview, kDisplayHelpContext),
        TV_NAMED_CONTEXT(listview, kListViewHelpContext),
        TV_NAMED_CONTEXT(listview, kFieldNamesHelpContext),
        TV_NAMED_CONTEXT(listview, kSpeedKeyHelpContext),
        TV_NAMED_CONTEXT(records, kAddHelpTopic),
        TV_NAMED_CONTEXT(records, kEditHelpTopic),
        TV_NAMED_CONTEXT(records, kNoteHelpTopic),
        TV_NAMED_CONTEXT(records, kDeletedHelpTopic),
        TV_NAMED_CONTEXT(records, kSearchHelpTopic),
        TV_NAMED_CONTEXT(dialing, kSetupHelpContext),
        TV_NAMED_CONTEXT(dialing, kRedialHelpContext),
        TV_NAMED_CONTEXT(dialing, kManualHelpContext),
        TV_NAMED_CONTEXT(dialing, kNoNumberHelpContext),
        TV_NAMED_CONTEXT(logctl, HelpContext),
        TV_NAMED_CONTEXT(exchange, kImportHelpContext),
        TV_NAMED_CONTEXT(exchange, kDbaseImportHelpContext),
    };
    return table;
}

std::vector<int> AllHelpContexts() {
    std::vector<int> out;
    for (const NamedHelpContext& n : NamedHelpContexts())
        out.push_back(n.context);
    CollectMenu(res::MenuTVPX(), -1, out);
    for (int recent = cmd::RecentFirst; recent <= cmd::RecentLast; ++recent)
        out.push_back(recent);
    std::sort(out.begin(), out.end());
    // std::unique drops only adjacent equals, so the sort must come first: 5, 3, 5 becomes 3, 5, 5
    // and then 3, 5.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace tv

/*
 * Keeps the index tag, the menu's check mark and the list rows in step with one piece of state,
 * the tag name in the contact file's view. ChangeSortOrder stores a new name there first, and the
 * other steps read it back from there. Without contactHooks only the name and the selected tag
 * change.
 */
#include "core/sort_order.h"

#include "core/app.h"
#include "core/contact_schema.h"

namespace tv {

std::string SortTagOfChoice(int choice) {
    if (choice < 1 || choice > 6)
        return {};
    // Choices count from 1 and the array from 0: choice 1 takes kSortTags[0], choice 6
    // kSortTags[5].
    return kSortTags[choice - 1];
}

int SortChoiceOfCommand(int command) {
    for (int i = 0; i < 6; ++i)
        if (kSortCommands[i] == command)
            return i + 1;
    return 0;
}

void SelectSortTag() {
    ContactFile& cf = App::current().contactFile;
    // Cleared before the check below, so no handle of an earlier table remains when none is open.
    cf.sortTagHandle = nullptr;
    if (!cf.data())
        return;
    cf.sortTagHandle = db::D4TAG(cf.data(), cf.view.sortTag.c_str());
    db::D4TAG_SELECT(cf.data(), cf.sortTagHandle);
}

void ShowSortCheck() {
    App& app = App::current();
    if (!app.contactHooks)
        return;
    for (int i = 0; i < 6; ++i)
        app.contactHooks->setSortCheck(kSortCommands[i],
                                       app.contactFile.view.sortTag == kSortTags[i]);
}

void ChangeSortOrder(int choice) {
    App& app = App::current();
    const std::string tag = SortTagOfChoice(choice);
    if (tag.empty())
        return;
    app.ui().setCursor(ui::Cursor::Wait);
    if (tag != app.contactFile.view.sortTag) {
        app.contactFile.view.sortTag = tag;
        ShowSortCheck();
        SelectSortTag();
        if (ContactHooks* h = app.contactHooks) {
            // The tag has to be selected by now, because the refill is meant to show the rows in
            // the new order.
            h->readFirstLast();
            if (h->listHasRows()) {
                h->fillFromTop();
                h->selectRow(0);
            }
        }
    }
    app.ui().setCursor(ui::Cursor::Arrow);
}

}  // namespace tv

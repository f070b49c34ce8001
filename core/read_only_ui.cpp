/*
 * Keeps callbacks under command and button ids and runs them with the current writable state.
 */
#include "core/read_only_ui.h"

namespace tv {

void ReadOnlyUi::addCommand(int id, Switch sw) {
    sw(writable_);
    commands_.emplace(id, std::move(sw));
}

void ReadOnlyUi::addButton(int id, Switch sw) {
    sw(writable_);
    buttons_.emplace(id, std::move(sw));
}

void ReadOnlyUi::set(bool writable) {
    writable_ = writable;
    // Ids with no switch give an empty range; switches under unlisted ids keep the state they got
    // when added.
    for (int id : kWritingCommands) {
        auto [b, e] = commands_.equal_range(id);
        for (auto it = b; it != e; ++it)
            it->second(writable);
    }
    for (int id : kWritingButtons) {
        auto [b, e] = buttons_.equal_range(id);
        for (auto it = b; it != e; ++it)
            it->second(writable);
    }
}

}  // namespace tv

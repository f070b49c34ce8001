#pragma once
// The commands and buttons that change the contact file. A file that could only be opened
// read-only greys them; the next writable file enables them again. Widgets register their
// switch here (no widget code in the logic); a widget registered later gets the current
// state at once.

#include <functional>
#include <map>
#include <vector>

#include "core/command_ids.h"

namespace tv {

/// Menu commands (import, delete, add, edit, attach note) and top-bar buttons (101 add,
/// 104 delete) that SetReadOnlyUi switches.
inline constexpr int kWritingCommands[] = {
    cmd::ImportDelimited,  cmd::ImportDbase,      cmd::ImportDirektoDbf, cmd::ImportDirektoDbs,
    cmd::ImportTelvoraDbf, cmd::ImportTelvoraTvb, cmd::DeleteRecord,     cmd::AddRecord,
    cmd::EditRecord,       cmd::AttachNote};
inline constexpr int kWritingButtons[] = {cmd::TopBarAdd, cmd::TopBarDelete};

class ReadOnlyUi {
  public:
    using Switch = std::function<void(bool enabled)>;

    /// Registers `sw` as a switch of menu command `id` and calls it at once with the current
    /// state; set() calls it again when `id` is one of kWritingCommands. Several switches may
    /// serve one id.
    void addCommand(int id, Switch sw);
    /// The same for top-bar button `id` (set() calls those of kWritingButtons).
    void addButton(int id, Switch sw);

    /// Calls the switches of kWritingCommands and kWritingButtons with `writable`: true
    /// enables, false greys them.
    void set(bool writable);

    /// The state last set (writable until the first set()).
    bool writable() const { return writable_; }

  private:
    bool writable_ = true;
    std::multimap<int, Switch> commands_;
    std::multimap<int, Switch> buttons_;
};

}  // namespace tv

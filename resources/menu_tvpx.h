#pragma once
// The main window's menu "TVPX" and its accelerator table "TVPX", as data. The menu bar is
// built from these tables (core/menu_bar); positions of popups matter, because menu help
// computes help contexts from them.

#include <vector>

namespace res {

struct MenuEntry {
    enum Kind { Command, Separator, Popup };
    Kind kind = Command;
    const char* text = "";            // "&" marks the mnemonic
    int id = 0;                       // command id (Command only)
    std::vector<MenuEntry> children;  // Popup only
};

/// The menu bar: the top-level popups in their order, each with its items.
const std::vector<MenuEntry>& MenuTVPX();

struct Accelerator {
    const char* keys;  // in QKeySequence's portable text form, e.g. "Ctrl+Shift+I"
    int id;            // command sent
};

/// The accelerator table.
const std::vector<Accelerator>& AcceleratorsTVPX();

}  // namespace res

/*
 * Supplies the main window's menu tree and shortcut keys as constant tables, without creating any
 * widgets. Three small builders turn a label and a command id, a break, or a label with its
 * children into entries, and their nested calls in the menu table mirror the menu's layout. Both
 * tables are built on first request and then handed out by reference. They are tied together only
 * by command ids: a shortcut that repeats an item's id sends the same command as that item.
 */
#include "resources/menu_tvpx.h"

namespace res {
namespace {

// The braces fill MenuEntry by position (kind, text, id, children), here and in the two helpers
// below, so reordering that struct's members means changing all three. Only the pointer to the
// text is kept, so pass a string literal or something that lives as long as the table.
MenuEntry item(const char* text, int id) {
    return {MenuEntry::Command, text, id, {}};
}
// Id 0 and the empty text are fillers; kind alone marks the entry as a break.
MenuEntry separator() {
    return {MenuEntry::Separator, "", 0, {}};
}
// Children arrive by value and are moved into the entry, so nested popups are built from the
// inside out. The id stays 0 because a popup sends no command of its own.
MenuEntry popup(const char* text, std::vector<MenuEntry> children) {
    return {MenuEntry::Popup, text, 0, std::move(children)};
}

}  // namespace

// The reference stays valid until the program ends. Callers get a const tree, so entries that vary
// at run time have to be added to the menu made from it, not to this vector.
const std::vector<MenuEntry>& MenuTVPX() {
    static const std::vector<MenuEntry> menu = {
        popup("&File",
              {
                  item("&New...", 1010), item("&Open...", 1025), separator(),
                  item("Printer &setup...", 1070), item("Printer &font...", 1060),
                  popup("&Print",
                        {
                            item("Print &Names and Numbers only", 1050),
                            item("Print &All Fields", 1051),
                        }),
                  separator(),
                  popup("&Import",
                        {
                            item("&Delimited ASCII File...", 1030),
                            item("d&Base III/IV...", 1031),
                            item("Telvora DBF files...", 116),
                            item("Telvora S.E v2.1 TVB files...", 118),
                            item("Direkto db&f...", 108),
                            item("Direkto db&s (buss. 10,000)...", 109),
                            item("vCard files...", 1032),
                        }),
                  popup("&Export",
                        {
                            item("&Delimited ASCII...", 1072),
                            item("&Fixed lenght ASCII...", 1071),
                            item("vCard...", 1073),
                        }),
                  separator(), item("E&xit", 1200),
                  // The recent data files (104-107) are appended here at start-up.
              }),
        popup("&Edit",
              {
                  item("&Add record...", 2350),
                  item("&Edit record...", 2150),
                  item("&Delete...", 2100),
                  item("A&ttach note...", 2400),
                  separator(),
                  item("&Copy", 2050),
                  item("&Find...", 2250),
              }),
        popup("&View",
              {
                  item("&Record Info...", 600),
                  item("&View Log...", 2415),
                  item("&Deleted Records...", 2417),
                  popup("&Sort",
                        {
                            item("By &Name         ", 2430),
                            item("By &Company name ", 2442),
                            item("By &City         ", 2444),
                            item("By &State        ", 2446),
                            item("By &Department   ", 2448),
                            item("By &Location     ", 2449),
                        }),
              }),
        popup("&Setup",
              {
                  item("&Modem settings...", 3050),
                  item("&Redial settings...", 3080),
                  separator(),
                  item("&Speed Search Setting...", 110),
              }),
        popup("&Options",
              {
                  item("&Display...", 4050),
                  item("&Colors...", 4075),
                  item("&Field Names...", 4070),
                  item("&List View...", 4077),
                  item("Change &Alphabet... ", 532),
                  separator(),
                  item("&Manual dial...", 5400),
                  item("Clip&board Dialing", 114),
              }),
        popup("&Help",
              {
                  item("Help &index", 5200),
                  item("&Keys help", 5150),
                  item("&Extended help", 5100),
                  item("&Help for help", 5050),
                  separator(),
                  item("&About...", 5250),
              }),
    };
    return menu;
}

// Ids link this table to the menu: Ctrl+A and the Add record item both carry 2350. Nothing checks
// the link, so renumbering a command means editing both tables. Ctrl+Shift+I (6000) and F5 to F7
// (111 to 113) have no item in the menu table, so these keys are their only entry here.
const std::vector<Accelerator>& AcceleratorsTVPX() {
    static const std::vector<Accelerator> table = {
        {"Ctrl+A", 2350},
        {"Ctrl+B", 114},
        {"Ctrl+D", 4050},
        {"Ctrl+E", 2150},
        {"Ctrl+F", 4070},
        {"Ctrl+I", 600},
        {"Ctrl+Shift+I", 6000},
        {"Ctrl+L", 4077},
        {"Ctrl+N", 2400},
        {"Ctrl+O", 4075},
        {"F1", 5200},
        {"Shift+F3", 2250},
        {"F5", 111},
        {"F6", 112},
        {"F7", 113},
        {"Ctrl+Ins", 2050},
        {"Ctrl+M", 5400},
    };
    return table;
}

}  // namespace res

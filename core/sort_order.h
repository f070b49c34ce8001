#pragma once
// The six sort orders of the record list (production index tags), chosen in the Sort
// submenu and remembered per data file.

#include <string>

#include "core/command_ids.h"

namespace tv {

/// Sort menu commands, choice 1-6 in this order: By Name, Company name, City, State,
/// Department, Location.
inline constexpr int kSortCommands[6] = {cmd::SortByName,       cmd::SortByCompany,
                                         cmd::SortByCity,       cmd::SortByState,
                                         cmd::SortByDepartment, cmd::SortByLocation};

/// The tag name of sort choice 1-6 (NAME_T ... LOCAL_T); "" for any other choice.
std::string SortTagOfChoice(int choice);
/// The sort choice 1-6 of Sort menu command `command` (kSortCommands); 0 for any other.
int SortChoiceOfCommand(int command);

/// Selects the current sort tag of the open file and keeps its handle. A name the index
/// does not hold selects record-number order.
void SelectSortTag();

/// Sort menu handler: makes choice 1-6 the current order, moves the check mark, selects
/// the tag and refills the list from its first record. The current order again changes
/// nothing.
void ChangeSortOrder(int choice);

/// Puts the Sort menu's check mark on the item of the current sort tag only.
void ShowSortCheck();

}  // namespace tv

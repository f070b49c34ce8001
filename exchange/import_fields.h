#pragma once
// The contact fields the delimited import fills, with their controls in the "IMPORT"
// dialog and the case rule each value goes through.

#include <cstddef>
#include <iterator>

namespace tv::exchange {

enum class CaseRule {
    Words,        // CapitalizeWords
    UpperBelow5,  // fewer than 5 characters upper-cased (a-z), else CapitalizeWords
    UpperBelow4,  // fewer than 4 characters upper-cased (a-z), else CapitalizeWords
    AsIs,         // stored as it is
};

struct DelimitedTarget {
    int control;        // edit box of the field number
    const char* label;  // its label
    const char* field;  // contact field filled
    CaseRule rule;
};

/// In the order the dialog reads them.
inline constexpr DelimitedTarget kDelimitedTargets[] = {
    {101, "Last Name", "LNAME", CaseRule::Words},
    {102, "First Name", "FNAME", CaseRule::Words},
    {103, "Company", "COMPANY", CaseRule::UpperBelow5},
    {104, "Address 1", "ADDRESS", CaseRule::Words},
    {205, "Address 2", "ADDRES2", CaseRule::Words},
    {105, "City", "CITY", CaseRule::Words},
    {106, "State", "STATE", CaseRule::UpperBelow4},
    {107, "Zip Code", "ZIP", CaseRule::AsIs},
    {144, "Title", "TITLE", CaseRule::Words},
    {158, "Department", "DEPART", CaseRule::Words},
    {159, "Location", "LOCAL", CaseRule::Words},
    {108, "Business Ph.", "PHONE", CaseRule::AsIs},
    {139, "Ext.No.", "EXT", CaseRule::AsIs},
    {140, "Residence Ph.", "HOMEPH", CaseRule::AsIs},
    {141, "Fax No.", "FAX", CaseRule::AsIs},
};
inline constexpr std::size_t kDelimitedTargetCount = std::size(kDelimitedTargets);

/// Applies `rule` to the `length` bytes at `text` (Windows-1252), in place.
void ApplyCaseRule(CaseRule rule, char* text, std::size_t length);

}  // namespace tv::exchange

#pragma once
// Real contact files for the list tests, written through the engine with the program's
// own field and tag lists, and the orders the list must show them in.

#include <string>
#include <vector>

namespace listtest {

struct Person {
    std::string last;
    std::string first;
    std::string company;
    bool memo = false;
    std::string phone;
    /// Further fields by name, e.g. {"CITY", "Zug"}.
    std::vector<std::pair<std::string, std::string>> more = {};
};

/// `n` people with made-up names whose name and company orders both differ from the
/// record order; record numbers in `named` get those last names instead.
std::vector<Person> MakePeople(int n, const std::vector<std::pair<int, std::string>>& named = {});

/// Creates the contact file `path` (19 fields, 7 tags) holding `people` as records 1..n.
void WriteContactFile(const std::string& path, const std::vector<Person>& people);

/// Record numbers in the order of the NAME_T / COMPANY_T tag (every record, none deleted).
std::vector<long> NameOrder(const std::vector<Person>& people);
std::vector<long> CompanyOrder(const std::vector<Person>& people);

}  // namespace listtest

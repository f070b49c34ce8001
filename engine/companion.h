#pragma once
// Companion files of a table (.DBT memo, .MDX index): found whatever their letter case,
// created in the letter case of the table's own extension.
#include <string>

namespace db {

/// The existing file beside `tablePath` with the same base name and extension `ext` (given
/// in any case, without the dot), compared without regard to letter case; "" when none.
/// When several exist, the one companionPathForCreate names is taken (found with one lstat,
/// without reading the directory), else one spelled with the table's own base name.
std::string findCompanion(const std::string& tablePath, const std::string& ext);

/// The name to create for a companion with extension `ext`: the table's base name plus the
/// extension in upper case when the table's extension is upper case (X.DBF -> X.DBT), else in
/// lower case (x.dbf -> x.dbt; no extension -> lower case).
std::string companionPathForCreate(const std::string& tablePath, const std::string& ext);

}  // namespace db

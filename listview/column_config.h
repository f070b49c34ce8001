#pragma once
// The record list's column configuration (kept per data file by the core).

#include "core/column_config.h"

namespace listview {

using ColumnConfig = tv::ColumnConfig;
inline constexpr int kColumns = tv::kListColumns;  // columns shown in a row
inline constexpr int kColumnChoices = 13;          // fields a column can show

}  // namespace listview

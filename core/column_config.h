#pragma once
// The seven columns of the record list as they are kept per data file.

#include <array>
#include <cstdint>

namespace tv {

inline constexpr int kListColumns = 7;

struct ColumnConfig {
    /// Right edge of columns 1-7 in pixels.
    std::array<std::int32_t, kListColumns> edges = {117, 317, 472, 583, 628, 733, 2000};
    /// The column heading's working flags (its last picked border), saved as they are.
    std::array<std::uint16_t, kListColumns> dragMarks = {};
    /// Field shown in each column: list field number - 1, 0-12. The defaults are Name,
    /// Title, Company, City, State, Business Ph., Department.
    std::array<std::uint16_t, kListColumns> choices = {0, 10, 1, 3, 4, 6, 11};

    bool operator==(const ColumnConfig&) const = default;
};

}  // namespace tv

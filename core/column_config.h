#pragma once
// The seven columns of the record list as they are kept per data file.

#include <algorithm>
#include <array>
#include <cstdint>

namespace tv {

inline constexpr int kListColumns = 7;

/// The largest column edge in pixels. The list takes column widths from the low 16 bits of
/// the edges and adds to them for its tab stops and horizontal extent, so an edge read from a
/// state file is brought into 0..kMaxColumnEdge before it is used (a damaged or planted
/// record could hold any 32-bit number).
inline constexpr std::int32_t kMaxColumnEdge = 32767;

constexpr std::int32_t ClampColumnEdge(std::int32_t edge) {
    return std::clamp<std::int32_t>(edge, 0, kMaxColumnEdge);
}

struct ColumnConfig {
    /// Right edge of columns 1-7 in pixels. The defaults are laid out for the list's font
    /// (listview::ListFont): each column holds its usual contents whole, less the cut margin
    /// of "....." (a name such as "Richardson, Elizabeth", a title such as "Regional Sales
    /// Manager", a 12-character phone number, a two-letter state) and its heading caption.
    std::array<std::int32_t, kListColumns> edges = {160, 330, 490, 600, 645, 755, 2000};
    /// The column heading's working flags (its last picked border), saved as they are.
    std::array<std::uint16_t, kListColumns> dragMarks = {};
    /// Field shown in each column: list field number - 1, 0-12. The defaults are Name,
    /// Title, Company, City, State, Business Ph., Department.
    std::array<std::uint16_t, kListColumns> choices = {0, 10, 1, 3, 4, 6, 11};

    bool operator==(const ColumnConfig&) const = default;
};

}  // namespace tv

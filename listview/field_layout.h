#pragma once
// Where the fields of an open table lie in its record buffer, read once so the row builder
// finds a field's bytes without asking the engine for each one.

#include <cstdint>
#include <vector>

#include "engine/dbengine.h"

namespace listview {

class FieldLayout {
  public:
    /// Reads the layout of `data` (record width, offset and length of every field); true
    /// when it differs from the one held before.
    bool read(db::Data4* data);

    /// Changes whenever read() finds another layout, and no two layouts read by any
    /// FieldLayout of the program share a number: what was derived from a layout stays valid
    /// while its number is the same. 0 before the first read.
    std::uint64_t version() const { return version_; }

    int fields() const { return static_cast<int>(values_.size() / 2); }
    /// Offset and length in the record of field `position` (1..fields()).
    int offset(int position) const { return values_[static_cast<std::size_t>(2 * position - 1)]; }
    int length(int position) const { return values_[static_cast<std::size_t>(2 * position)]; }

  private:
    std::vector<int> values_;  // width, then offset and length of each field
    std::uint64_t version_ = 0;
};

}  // namespace listview

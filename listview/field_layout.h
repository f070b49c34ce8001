#pragma once
// Where the fields of an open table lie in its record buffer, read once so the row builder
// finds a field's bytes without asking the engine for each one.

#include <vector>

#include "engine/dbengine.h"

namespace listview {

class FieldLayout {
  public:
    /// Reads the layout of `data` (record width, offset and length of every field); true
    /// when it differs from the one held before.
    bool read(db::Data4* data);

    int fields() const { return static_cast<int>(values_.size() / 2); }
    /// Offset and length in the record of field `position` (1..fields()).
    int offset(int position) const { return values_[static_cast<std::size_t>(2 * position - 1)]; }
    int length(int position) const { return values_[static_cast<std::size_t>(2 * position)]; }

  private:
    std::vector<int> values_;  // width, then offset and length of each field
};

}  // namespace listview

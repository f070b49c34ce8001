/*
 * Flattens a table's record layout into one list of numbers and draws a new version from a
 * program-wide counter when any number differs from the previous read.
 */
#include "listview/field_layout.h"

#include <atomic>

namespace listview {
namespace {
// Counted up before use, so the first layout gets 1 and 0 stays free for "not read yet".
std::atomic<std::uint64_t> lastVersion{0};
}  // namespace

bool FieldLayout::read(db::Data4* data) {
    const char* record = db::D4RECORD(data);
    const int fields = db::D4NUM_FIELDS(data);
    // Two fields, for example, need 5 entries: the width, then two pairs of offset and length.
    const auto size = static_cast<std::size_t>(2 * fields + 1);
    // Compared before the resize, which would hide a changed field count.
    bool changed = values_.size() != size;
    values_.resize(size);
    auto put = [&](std::size_t i, int value) {
        changed = changed || values_[i] != value;
        values_[i] = value;
    };
    put(0, static_cast<int>(db::D4RECORD_WIDTH(data)));
    for (int j = 1; j <= fields; ++j) {
        const db::Field4* f = db::D4FIELD_J(data, j);
        put(static_cast<std::size_t>(2 * j - 1), static_cast<int>(db::F4PTR(f) - record));
        put(static_cast<std::size_t>(2 * j), db::F4LEN(f));
    }
    if (changed || version_ == 0)
        version_ = ++lastVersion;
    return changed;
}

}  // namespace listview

/*
 * Finds finished row texts by record number and accepts one only if its saved record bytes still
 * match. use must come first, since it sizes the byte store that find and store index in step with
 * entries_.
 */
#include "listview/row_cache.h"

#include <bit>
#include <cstring>

#include "listview/row_bytes.h"

namespace listview {
RowCache::RowCache(std::size_t sets)
    : sets_(std::bit_ceil(sets < 1 ? std::size_t{1} : sets)), entries_(2 * sets_) {}

void RowCache::clear() {
    for (Entry& e : entries_)
        e.recno = 0;  // the strings keep their room for the next texts
}

void RowCache::checkLayout(db::Data4* data) {
    if (data && layout_.read(data))
        clear();
}

std::size_t RowCache::setOf(long recno) const {
    // The mask works as a remainder because sets_ is a power of two.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(recno) * 0x9E3779B97F4A7C15u) >>
                                    32) &
           (sets_ - 1);
}

void RowCache::use(db::Data4* data, const ColumnConfig& columns) {
    const char* buffer = db::D4RECORD(data);
    const std::size_t width = db::D4RECORD_WIDTH(data);
    const bool sameFile = data == data_ && buffer == buffer_ && width == width_;
    if (sameFile && columns.edges == columns_.edges && columns.choices == columns_.choices)
        return;
    clear();
    columns_ = columns;
    if (sameFile)
        return;
    // Reading the layout here means a later checkLayout clears only on a real difference.
    layout_.read(data);
    data_ = data;
    buffer_ = buffer;
    width_ = width;
    stride_ = width + kRowBytesSlack;
    bytes_.assign(entries_.size() * stride_, 0);
}

const QString* RowCache::find(const char* record, long recno) {
    if (recno < 1)
        return nullptr;
    const std::size_t first = 2 * setOf(recno);
    for (std::size_t i = first; i < first + 2; ++i) {
        Entry& e = entries_[i];
        if (e.recno == recno && std::memcmp(bytesOf(i), record, width_) == 0) {
            e.used = ++clock_;
            return &e.text;
        }
    }
    return nullptr;
}

RowCache::Slot RowCache::store(const char* record, long recno) {
    const std::size_t first = 2 * setOf(recno);
    std::size_t i = first;
    // A place already holding this record is reused, so a record never occupies both. Otherwise
    // the smaller used value loses: with 7 and 4, the second place is taken.
    if (entries_[first + 1].recno == recno ||
        (entries_[first].recno != recno && entries_[first + 1].used < entries_[first].used))
        i = first + 1;
    Entry& e = entries_[i];
    e.recno = recno;
    e.used = ++clock_;
    std::memcpy(bytesOf(i), record, width_);
    return {e.text, bytesOf(i)};
}

}  // namespace listview

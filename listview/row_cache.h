#pragma once
// Texts of the rows the list built last, each with a copy of the record it was built from.
// A record read again with the same bytes, the same columns and the same file layout gets
// its text back without building it again (a page shown again, the page around an edited
// record, the list refilled after a dialog). Every record is still read: only the building
// is saved, so other users' changes show exactly as before.
//
// Two places for each record number (chosen by a hash of it), the one used longer ago
// taken for a new record, so a new record costs no allocation: its text is built into the
// string the old one held.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/dbengine.h"
#include "listview/column_config.h"
#include "listview/field_layout.h"

namespace listview {

class RowCache {
  public:
    /// Keeps up to 2 * `sets` texts (`sets` is rounded up to a power of two).
    explicit RowCache(std::size_t sets);

    /// Forgets every text, e.g. when the font changes.
    void clear();

    /// Reads the field layout of `data` (offset and length of every field) and forgets the
    /// texts when it differs from the one they were built with: a file opened in place of
    /// another may sit at the same address. Cheap enough for every page the list reads (a
    /// few dozen calls, no allocation).
    void checkLayout(db::Data4* data);

    /// Makes the texts those of `data` with `columns`: forgets them unless they were built
    /// from the same file, record buffer and columns. Call before find and store whenever
    /// the file or the columns may have changed.
    void use(db::Data4* data, const ColumnConfig& columns);

    /// The text of record `recno` when `record` (its bytes as read: the record buffer of
    /// the file last given to use, or a copy of it) holds the bytes the text was built
    /// from; else null.
    /// Valid until the next store or clear.
    const QString* find(const char* record, long recno);

    /// Where the text of record `recno` goes: `text` to build into and `record`, a copy of
    /// `record` made now, with kRowBytesSlack bytes of room behind it. Call right after a
    /// find of the same record that answered null.
    struct Slot {
        QString& text;
        const char* record;
    };
    Slot store(const char* record, long recno);

    /// The field layout of the file the texts were built from (as of the last use or
    /// checkLayout).
    const FieldLayout& layout() const { return layout_; }

  private:
    struct Entry {
        long recno = 0;  // 0: empty (record numbers start at 1)
        std::uint64_t used = 0;
        QString text;
    };
    std::size_t setOf(long recno) const;
    char* bytesOf(std::size_t entry) { return bytes_.data() + entry * stride_; }

    std::size_t sets_;
    std::vector<Entry> entries_;  // set s holds entries 2s and 2s + 1
    std::vector<char> bytes_;     // the record of entry i at i * stride_
    std::size_t stride_ = 0;      // record width and room
    std::uint64_t clock_ = 0;
    // What the texts were built with.
    db::Data4* data_ = nullptr;
    const char* buffer_ = nullptr;
    std::size_t width_ = 0;
    ColumnConfig columns_;
    FieldLayout layout_;
};

}  // namespace listview

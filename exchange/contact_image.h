#pragma once
// The raw image of one contact record, built field by field and written as it stands by
// the bulk writer. Fields are found by name in the open contact file, so the widths are
// the file's own.

#include <string>
#include <string_view>
#include <vector>

#include "engine/dbengine.h"

namespace tv::exchange {

/// One field's place in the record image.
struct FieldSlot {
    unsigned offset = 0;  // from the start of the record (the deletion flag is byte 0)
    unsigned width = 0;
    char type = 0;
    bool valid() const { return width > 0; }
};

class ContactImage {
  public:
    /// An image of `data`'s record layout, all fields blank.
    explicit ContactImage(db::Data4* data);

    /// The slot of field `name` of the table (an invalid slot when it has none).
    FieldSlot slot(const char* name) const;
    /// The slot of field number `j` (from 1), invalid when out of range.
    FieldSlot slot(int j) const;

    /// Makes every field blank and the record live.
    void clear();
    /// Stores `text` in `s`, cut to its width and padded with blanks. Nothing for an invalid
    /// slot. Returns the bytes stored (the cut text), which stay valid until the next change.
    std::string_view set(FieldSlot s, std::string_view text);
    /// The stored bytes of `s`, trailing blanks included.
    std::string_view get(FieldSlot s) const;
    /// Writable bytes of `s` (its width), for the case rules that rewrite a value in place.
    char* bytes(FieldSlot s) { return image_.data() + s.offset; }

    const char* data() const { return image_.data(); }
    unsigned width() const { return unsigned(image_.size()); }

  private:
    db::Data4* table_;
    std::vector<char> image_;
};

}  // namespace tv::exchange

/*
 * Keeps a buffer laid out like the table's record and fills it through slots. A slot's offset is
 * measured in the table's own record buffer, so it addresses the same field in the image and can
 * be looked up once and used for many records.
 */
#include "exchange/contact_image.h"

#include <cstring>

namespace tv::exchange {
namespace {

FieldSlot slotOf(db::Data4* table, db::Field4* f) {
    FieldSlot s;
    if (!f)
        return s;
    s.offset = unsigned(db::F4PTR(f) - db::D4RECORD(table));
    s.width = unsigned(db::F4LEN(f));
    s.type = char(db::F4TYPE(f));
    return s;
}

}  // namespace

// Without a table the image is empty and slot() gives only invalid slots, which set() ignores.
ContactImage::ContactImage(db::Data4* data)
    : table_(data), image_(data ? db::D4RECORD_WIDTH(data) : 0, ' ') {}

FieldSlot ContactImage::slot(const char* name) const {
    return table_ ? slotOf(table_, db::D4FIELD(table_, name)) : FieldSlot{};
}

FieldSlot ContactImage::slot(int j) const {
    return table_ ? slotOf(table_, db::D4FIELD_J(table_, j)) : FieldSlot{};
}

void ContactImage::clear() {
    std::memset(image_.data(), ' ', image_.size());
}

std::string_view ContactImage::set(FieldSlot s, std::string_view text) {
    if (!s.valid())
        return {};
    // For a width of 10, "Smith" stores 5 bytes and 5 blanks, and the returned view covers just
    // the 5.
    const size_t n = text.size() < s.width ? text.size() : s.width;
    char* p = image_.data() + s.offset;
    std::memcpy(p, text.data(), n);
    std::memset(p + n, ' ', s.width - n);
    return std::string_view(p, n);
}

std::string_view ContactImage::get(FieldSlot s) const {
    return std::string_view(image_.data() + s.offset, s.width);
}

}  // namespace tv::exchange

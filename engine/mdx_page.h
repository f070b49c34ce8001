#pragma once
// Reading and writing the parts of one B-tree page of an .MDX file in place (the layout is in
// engine/mdx_format.h). `p` is a whole page (kPage bytes); `itemLen` the tag's entry length.

#include <cstddef>
#include <cstdint>

#include "engine/byte_order.h"
#include "engine/mdx_format.h"

namespace db::mdx {

inline uint32_t entryCount(const char* p) {
    return getLe32(p + kPageCount);
}
inline void setEntryCount(char* p, uint32_t n) {
    putLe32(p + kPageCount, n);
}
/// Entry `i`; entry n (one past the last) is where a branch keeps its last child.
inline const char* itemAt(const char* p, unsigned itemLen, uint32_t i) {
    return p + itemOffset(itemLen, i);
}
inline char* itemAt(char* p, unsigned itemLen, uint32_t i) {
    return p + itemOffset(itemLen, i);
}
/// The record number (leaf) or child page (branch) of an entry.
inline uint32_t pointerOf(const char* item) {
    return getLe32(item + kItemPointer);
}
inline void setPointer(char* item, uint32_t v) {
    putLe32(item + kItemPointer, v);
}
/// The key bytes of an entry.
inline const char* keyIn(const char* item) {
    return item + kItemKey;
}
inline char* keyIn(char* item) {
    return item + kItemKey;
}
/// A branch page has a nonzero pointer after its last entry (its last child).
inline bool isBranch(const char* p, unsigned itemLen) {
    size_t at = itemOffset(itemLen, entryCount(p));
    return at + kPointerLen <= kPage && pointerOf(p + at) != 0;
}

}  // namespace db::mdx

// The free list of an .MDX checked against the pages in use: a head or link that names a
// tag header or a page of a tree would have the next change write over live data.

#include <unordered_set>

#include "engine/byte_order.h"
#include "engine/dbengine.h"
#include "engine/mdx_btree.h"
#include "engine/mdx_file.h"

namespace db::mdx {

// Walks two structures: first every tree of every tag, collecting the tag headers and tree pages
// in `live`, then the chain of free pages from firstFree_, which must never meet that set. The
// trees have to come first, since a free page can only be judged against a full set. Nothing is
// written. An empty list returns 0 without reading a page; a bad link, or a tree that cannot be
// walked, fills `error` and returns e4index.
int MdxFile::checkFreeList(std::string& error) {
    if (firstFree_ == 0) {
        return 0;
    }
    const std::string where = "index " + path_ + ": the free list ";
    const uint64_t pages = units_ / kUnitsPerPage + 1;
    std::unordered_set<uint32_t> live;
    for (const auto& t : tags_) {
        live.insert(t->headerUnit);
        std::vector<uint32_t> todo{t->root};
        while (!todo.empty()) {
            const uint32_t unit = todo.back();
            todo.pop_back();
            // Marked when first taken up, so a page that two branches name, or a loop in a tree,
            // is walked once.
            if (!live.insert(unit).second) {
                continue;
            }
            if (live.size() > pages) {
                error = where + "cannot be checked: the trees name more pages than the file has";
                return e4index;
            }
            const char* p = page(unit, error);
            if (!p) {
                return e4index;
            }
            const uint32_t count = getLe32(p + kPageCount);
            // Must come before `count` is used for an offset, or a damaged count would send the
            // reads below past the page.
            if (count > t->maxKeys()) {
                error = where + "cannot be checked: page " + std::to_string(unit) + " claims " +
                        std::to_string(count) + " entries";
                return e4index;
            }
            const size_t last = itemOffset(t->itemLen(), count) + kItemPointer;
            if (last + kPointerLen > kPage || getLe32(p + last) == 0) {
                continue;  // a leaf
            }
            // A branch with `count` entries has count + 1 children, the last one in the pointer
            // after the entries.
            for (uint32_t i = 0; i <= count; ++i) {
                todo.push_back(getLe32(p + itemOffset(t->itemLen(), i) + kItemPointer));
            }
        }
    }
    uint64_t steps = 0;
    for (uint32_t unit = firstFree_; unit != 0;) {
        if (++steps > pages) {
            error = where + "runs in a circle (rebuild the index)";
            return e4index;
        }
        // Added in 64 bits: a unit near the top of the 32-bit range would otherwise wrap to a
        // small number and pass.
        if (unit < kHeaderUnits || uint64_t(unit) + kUnitsPerPage > units_) {
            error = where + "names page " + std::to_string(unit) +
                    ", outside the file (rebuild the index)";
            return e4index;
        }
        if (live.count(unit)) {
            error = where + "names page " + std::to_string(unit) +
                    ", which is in use (rebuild the index)";
            return e4index;
        }
        const char* p = page(unit, error);
        if (!p) {
            return e4index;
        }
        unit = getLe32(p + kPageFreeNext);
    }
    return 0;
}

}  // namespace db::mdx

// Giving freed pages back: at the end of a change the tree page at the end of the file moves
// into a free page and the file is cut, until no page is free (see engine/README.md, "Page
// fill"). Under the index lock and the update mark, like every change.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/dbengine.h"
#include "engine/mdx_btree.h"
#include "engine/mdx_file.h"
#include "engine/mdx_page.h"

namespace db::mdx {
namespace {

constexpr unsigned kFreeListLook = 64;    // free-list entries looked through for the last page
constexpr unsigned kSearchPages = 256;    // pages a search for a page's parent may read
constexpr unsigned kMovesPerChange = 64;  // pages one change moves at most

}  // namespace

int MdxFile::findPointerTo(uint32_t unit, uint32_t& parent, uint32_t& index, Tag4*& owner,
                           std::string& error) {
    parent = 0;
    owner = nullptr;
    unsigned budget = kSearchPages;
    for (auto& t : tags_) {
        if (t->root == unit) {
            owner = t.get();
            return 0;
        }
        const unsigned il = t->itemLen();
        // A key of the page as this tag would read it: its first entry, or below its only
        // child when a branch has no separator (a page of another tag then finds nothing).
        std::string key;
        uint32_t at = unit;
        for (unsigned depth = 0; key.empty() && depth < kMaxDepth; ++depth) {
            const char* p = page(at, error);
            if (!p) {
                return e4index;
            }
            const uint32_t n = entryCount(p);
            if (n > t->maxKeys()) {
                break;
            }
            if (n > 0) {
                key.assign(keyIn(itemAt(p, il, 0)), t->keyLen());
            } else if (isBranch(p, il)) {
                at = pointerOf(itemAt(p, il, 0));
                continue;
            }
            break;
        }
        if (key.empty()) {
            continue;
        }
        // Every child whose range can hold the key: from the first separator not below it to
        // the first one above it (equal separators all).
        std::vector<std::pair<uint32_t, unsigned>> pending{{t->root, 0}};
        while (!pending.empty()) {
            auto [pu, depth] = pending.back();
            pending.pop_back();
            if (budget-- == 0 || depth >= kMaxDepth) {
                return 0;  // not found within bounds: the page stays where it is
            }
            const char* p = page(pu, error);
            if (!p) {
                return e4index;
            }
            const uint32_t n = entryCount(p);
            if (n > t->maxKeys() || !isBranch(p, il)) {
                continue;
            }
            uint32_t i = 0;
            while (i < n &&
                   t->comparePrefix(keyIn(itemAt(p, il, i)), key.data(), t->keyLen()) < 0) {
                ++i;
            }
            for (; i <= n; ++i) {
                const uint32_t child = pointerOf(itemAt(p, il, i));
                if (child == unit) {
                    parent = pu;
                    index = i;
                    owner = t.get();
                    return 0;
                }
                pending.emplace_back(child, depth + 1);
                if (i < n &&
                    t->comparePrefix(keyIn(itemAt(p, il, i)), key.data(), t->keyLen()) > 0) {
                    break;
                }
            }
        }
    }
    return 0;
}

int MdxFile::shrink(std::string& error) {
    const uint32_t treesFrom = kHeaderUnits + uint32_t(tags_.size()) * kUnitsPerPage;
    const uint32_t before = units_;
    for (unsigned moves = 0; firstFree_ != 0 && moves < kMovesPerChange; ++moves) {
        const uint32_t last = units_ - kUnitsPerPage;
        if (last < treesFrom) {
            break;
        }
        // Is the last page itself free? Then it leaves the list and the file.
        uint32_t prev = 0, at = firstFree_, next = 0;
        unsigned looked = 0;
        bool isFree = false;
        while (at != 0 && looked++ < kFreeListLook) {
            const char* p = page(at, error);
            if (!p) {
                return e4index;
            }
            next = getLe32(p + kPageFreeNext);
            if (at == last) {
                isFree = true;
                break;
            }
            prev = at;
            at = next;
        }
        if (isFree) {
            if (prev == 0) {
                firstFree_ = next;
            } else {
                std::vector<char> b(kPage, '\0');
                putLe32(b.data() + kPageFreeNext, next);
                if (writePage(prev, b.data(), error)) {
                    return e4write;
                }
            }
        } else {
            if (at != 0) {
                break;  // a list too long to look through: leave the file as it is
            }
            uint32_t parent = 0, index = 0;
            Tag4* owner = nullptr;
            if (int rc = findPointerTo(last, parent, index, owner, error)) {
                return rc;
            }
            if (!owner) {
                break;
            }
            const uint32_t to = firstFree_;
            const char* f = page(to, error);
            if (!f) {
                return e4index;
            }
            const uint32_t afterTo = getLe32(f + kPageFreeNext);
            const char* src = page(last, error);
            if (!src) {
                return e4index;
            }
            std::vector<char> moved(src, src + kPage);
            if (writePage(to, moved.data(), error)) {
                return e4write;
            }
            if (parent == 0) {
                owner->root = to;
                if (writeRoot(*owner, error)) {
                    return e4write;
                }
            } else {
                const char* pp = page(parent, error);
                if (!pp) {
                    return e4index;
                }
                std::vector<char> b(pp, pp + kPage);
                setPointer(itemAt(b.data(), owner->itemLen(), index), to);
                if (writePage(parent, b.data(), error)) {
                    return e4write;
                }
            }
            firstFree_ = afterTo;
        }
        freeCount_ = freeCount_ > 0 ? freeCount_ - 1 : 0;
        cache_.erase(last);
        units_ = last;
        if (firstFree_ != 0 && (firstFree_ < treesFrom || firstFree_ + kUnitsPerPage > units_)) {
            firstFree_ = 0;  // (as allocPage: a pointer outside the pages is no list)
            freeCount_ = 0;
        }
    }
    if (units_ != before && ::ftruncate(fd_, off_t(units_) * kUnit) != 0) {
        error = "index " + path_ + ": cannot be cut to its pages: " + std::strerror(errno);
        return e4write;
    }
    return 0;
}

}  // namespace db::mdx

// Changes to a tag's B-tree: insert and remove, with the balancing that keeps its pages full
// (the policy and the reasons for it are in engine/README.md, "Page fill").
//
// A change works on whole pages in memory (Node): the page it changes, and when that page
// overflows or runs low, its neighbours under the same parent and the parent itself. Every
// page written is complete; the caller holds the index lock and has set the update mark, so
// a writer killed between two page writes leaves a file that is detected at the next open.

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/dbengine.h"
#include "engine/mdx_btree.h"
#include "engine/mdx_page.h"

namespace db {

using mdx::entryCount;
using mdx::isBranch;
using mdx::itemAt;
using mdx::keyIn;
using mdx::kPage;
using mdx::pointerOf;
using mdx::setEntryCount;
using mdx::setPointer;

// One page's entries in tag order, itemLen bytes each. A branch's last entry holds its last
// child; its key is not stored in the page but is the page's bound (the separator its parent
// keeps for it), filled in by boundFrom() once the parent is read.
struct Tag4::Node {
    uint32_t unit = 0;
    bool leaf = true;
    unsigned il = 0;
    std::vector<char> items;

    uint32_t count() const { return uint32_t(items.size() / il); }
    char* at(uint32_t i) { return items.data() + size_t(i) * il; }
    const char* at(uint32_t i) const { return items.data() + size_t(i) * il; }
    void insert(uint32_t i, const char* item) {
        items.insert(items.begin() + ptrdiff_t(size_t(i) * il), item, item + il);
    }
    void erase(uint32_t i) {
        auto from = items.begin() + ptrdiff_t(size_t(i) * il);
        items.erase(from, from + il);
    }
    /// An empty node of the same kind, for page `unit`.
    Node emptyAt(uint32_t unit) const {
        Node out;
        out.unit = unit;
        out.leaf = leaf;
        out.il = il;
        return out;
    }
    /// Entries [from, to) of `src`, after this node's own.
    void append(const Node& src, uint32_t from, uint32_t to) {
        items.insert(items.end(), src.at(from), src.at(from) + size_t(to - from) * il);
    }
    /// Sets the key of entry i (the separator of child i in a branch).
    void setKey(uint32_t i, const char* key, unsigned keyLen) {
        std::memcpy(keyIn(at(i)), key, keyLen);
    }
    /// Fills in a branch's bound from its parent's entry `idx` for it. (The bound of a last
    /// child is its parent's own bound; it is never needed: a change never moves a page's
    /// last entry to a page before it.)
    void boundFrom(const Node& parent, uint32_t idx, unsigned keyLen) {
        if (!leaf) {
            setKey(count() - 1, keyIn(parent.at(idx)), keyLen);
        }
    }
};

unsigned Tag4::capacity(const Node& n) const {
    return n.leaf ? maxKeys_ : maxKeys_ + 1;  // a branch: maxKeys separators, one more child
}

int Tag4::loadNode(uint32_t unit, bool leaf, Node& out, std::string& error) const {
    const char* p = readNode(unit, error);
    if (!p) {
        return e4index;
    }
    if (isBranch(p, itemLen_) == leaf) {
        error = "index tag " + def_.name + ": page " + std::to_string(unit) +
                " is not the kind of page its level holds (the index is damaged; rebuild it)";
        return e4index;
    }
    const uint32_t n = entryCount(p);
    out.unit = unit;
    out.leaf = leaf;
    out.il = itemLen_;
    out.items.assign(itemAt(p, itemLen_, 0), itemAt(p, itemLen_, n));
    if (!leaf) {
        out.items.resize(out.items.size() + itemLen_, '\0');
        setPointer(out.at(n), pointerOf(itemAt(p, itemLen_, n)));
    }
    return 0;
}

int Tag4::writeNode(const Node& n, std::string& error) {
    const uint32_t k = n.count();
    if (k > capacity(n) || (!n.leaf && k == 0)) {
        error = "index tag " + def_.name + ": page layout out of bounds";
        return e4index;
    }
    char p[kPage] = {};
    if (n.leaf) {
        setEntryCount(p, k);
        std::memcpy(itemAt(p, itemLen_, 0), n.items.data(), n.items.size());
    } else {
        setEntryCount(p, k - 1);
        std::memcpy(itemAt(p, itemLen_, 0), n.items.data(), size_t(k - 1) * itemLen_);
        setPointer(itemAt(p, itemLen_, k - 1), pointerOf(n.at(k - 1)));
    }
    return file_.writePage(n.unit, p, error);
}

bool Tag4::atTreeEdge(size_t level, bool leftEdge) const {
    for (size_t j = 0; j < level; ++j) {
        if (leftEdge ? path_[j].idx != 0 : path_[j].idx + 1 != path_[j].count) {
            return false;
        }
    }
    return true;
}

// ---- insert -----------------------------------------------------------------------------

int Tag4::insert(const char* key, uint32_t recno, std::string& error) {
    cursorValid = false;
    if (def_.unique) {
        int rc = seekPrefix(key, keyLen_, error);
        if (rc < 0) {
            return rc;
        }
        if (rc == 0 && std::memcmp(curKey_.data(), key, keyLen_) == 0) {
            return 0;  // a unique tag keeps the first record of a key only
        }
    }
    bool exact = false;
    int rc = seekEntry(key, recno, exact, error);
    if (rc < 0) {
        return rc;
    }
    if (rc == 0 && exact) {
        return 0;
    }
    if (rc == r4eof) {
        path_.clear();
        rc = descendEdge(root, false, error);  // stands after the last entry
        if (rc) {
            return rc;
        }
    }
    on_ = false;
    // The leaf's entries go into a buffer this tag keeps from insert to insert (no
    // allocation per append once it has grown to a page).
    Node n;
    n.items.swap(leafItems_);
    int lrc = loadNode(path_.back().unit, true, n, error);
    if (lrc == 0) {
        char item[kPage] = {};
        setPointer(item, recno);
        std::memcpy(keyIn(item), key, keyLen_);
        const uint32_t pos = std::min(path_.back().idx, n.count());
        const size_t level = path_.size() - 1;
        n.insert(pos, item);
        lrc = storeNode(level, n, pos, true, error);
    }
    n.items.swap(leafItems_);
    return lrc;
}

int Tag4::intoPrevious(size_t level, const Node& n, bool& done, std::string& error) {
    done = false;
    size_t j = level;
    do {
        --j;
    } while (j > 0 && path_[j].idx == 0);
    if (path_[j].idx == 0) {
        return 0;  // the first page of its level
    }
    // Down from level j to the last page before n on n's level.
    Node top;
    if (int rc = loadNode(path_[j].unit, false, top, error)) {
        return rc;
    }
    const uint32_t at = path_[j].idx - 1;
    const char* bound = keyIn(top.at(at));
    uint32_t unit = pointerOf(top.at(at));
    for (size_t lv = j + 1; lv < level; ++lv) {
        Node mid;
        if (int rc = loadNode(unit, false, mid, error)) {
            return rc;
        }
        unit = pointerOf(mid.at(mid.count() - 1));
    }
    Node prev;
    if (int rc = loadNode(unit, n.leaf, prev, error)) {
        return rc;
    }
    if (!n.leaf) {
        prev.setKey(prev.count() - 1, bound, keyLen_);
    }
    const char* item = n.at(0);
    if (prev.count() == 0 || prev.count() >= capacity(prev) ||
        std::memcmp(keyIn(prev.at(prev.count() - 1)), keyIn(item), groupLen_) != 0) {
        return 0;
    }
    prev.append(n, 0, 1);
    top.setKey(at, keyIn(item), keyLen_);  // the page's bound rises to the new entry
    if (int rc = writeNode(prev, error)) {
        return rc;
    }
    done = true;
    return writeNode(top, error);
}

int Tag4::storeNode(size_t level, Node& n, uint32_t changedAt, bool grew, std::string& error) {
    if (grew && changedAt == 0 && level > 0) {
        // A new first entry that continues the group ending the page before goes there while
        // it has room: the group's later entries follow it, and that page fills up.
        bool done = false;
        if (int rc = intoPrevious(level, n, done, error); rc || done) {
            if (rc || n.leaf) {
                return rc;  // a leaf has no other change
            }
            n.erase(0);  // a branch may: a separator moved in a three-way split
            return writeNode(n, error);
        }
    }
    if (n.count() > capacity(n)) {
        return overflow(level, n, changedAt, error);
    }
    if (level == 0) {
        if (!n.leaf && n.count() == 1) {
            // A root with one child hands the root over to it.
            root = pointerOf(n.at(0));
            if (file_.writeRoot(*this, error) || file_.freePage(n.unit, error)) {
                return e4write;
            }
            return 0;
        }
        return writeNode(n, error);
    }
    // Below four fifths after a removal a page looks for neighbours to merge with.
    if (!grew && (n.count() < capacity(n) * 4 / 5 || (!n.leaf && n.count() < 2))) {
        return underflow(level, n, error);
    }
    return writeNode(n, error);
}

int Tag4::overflow(size_t level, Node& n, uint32_t insertedAt, std::string& error) {
    const uint32_t k = n.count();
    const uint32_t lo = n.leaf ? 1 : 2;  // fewest entries a split leaves on a page
    const bool leftEdge = insertedAt < lo && atTreeEdge(level, true);
    const bool rightEdge = insertedAt + lo >= k && atTreeEdge(level, false);
    // At an edge of the tree the entries that follow go on arriving at the same end (keys in
    // order): the full page stays full and the new page starts with the new entry.
    const uint32_t edgeCut = leftEdge ? lo : (rightEdge ? k - lo : k / 2);
    if (level == 0) {
        return newRoot(n, edgeCut, error);
    }
    Node q;
    uint32_t i = 0;
    if (int rc = loadParent(level, n, q, i, error)) {
        return rc;
    }
    const unsigned cap = capacity(n);

    Node l, r;
    const bool hasL = i > 0, hasR = i + 1 < q.count();
    if (hasL) {
        if (int rc = loadNode(pointerOf(q.at(i - 1)), n.leaf, l, error)) {
            return rc;
        }
        l.boundFrom(q, i - 1, keyLen_);
    }
    // A new first entry belongs as well at the end of the page before: put it there when
    // that page has room (keys arriving in order in the middle of the tree fill it).
    if (insertedAt == 0 && hasL && l.count() < cap) {
        l.append(n, 0, 1);
        n.erase(0);
        q.setKey(i - 1, keyIn(l.at(l.count() - 1)), keyLen_);
        if (int rc = writeNode(l, error); rc || (rc = writeNode(n, error))) {
            return rc;
        }
        return writeNode(q, error);
    }
    if (leftEdge || rightEdge) {
        return splitInto(level, q, i, n, edgeCut, error);
    }
    // The page up to the new entry is one group (for a new first entry: the page before
    // is): the group's later entries follow the new one, so the page is cut right after it
    // and the part before fills up with them (see intoPrevious).
    const char* groupStart = insertedAt > 0 ? n.at(0) : (hasL ? l.at(0) : nullptr);
    if (groupStart && std::memcmp(keyIn(groupStart), keyIn(n.at(insertedAt)), groupLen_) == 0) {
        const uint32_t cut = insertedAt > 0 ? std::clamp(insertedAt + 1, lo, k - lo) : lo;
        return splitInto(level, q, i, n, cut, error);
    }
    if (hasR) {
        if (int rc = loadNode(pointerOf(q.at(i + 1)), n.leaf, r, error)) {
            return rc;
        }
        r.boundFrom(q, i + 1, keyLen_);
    }
    if (!hasL && !hasR) {
        return splitInto(level, q, i, n, k / 2, error);
    }
    // The neighbour with more room takes a share: the two pages even out. With both full,
    // two pages become three, each two thirds full.
    const bool useLeft = hasL && (!hasR || l.count() <= r.count());
    Node& left = useLeft ? l : n;
    Node& right = useLeft ? n : r;
    const uint32_t leftIdx = useLeft ? i - 1 : i;
    Node all = n.emptyAt(0);
    all.append(left, 0, left.count());
    all.append(right, 0, right.count());
    const uint32_t total = all.count();
    Node newLeft = n.emptyAt(left.unit), newRight = n.emptyAt(right.unit);
    if ((useLeft ? l.count() : r.count()) < cap) {
        const uint32_t h = (total + 1) / 2;
        newLeft.append(all, 0, h);
        newRight.append(all, h, total);
        q.setKey(leftIdx, keyIn(all.at(h - 1)), keyLen_);
        if (int rc = writeNode(newLeft, error); rc || (rc = writeNode(newRight, error))) {
            return rc;
        }
        return writeNode(q, error);
    }
    const uint32_t a = total / 3, b = (total - a) / 2;
    const uint32_t added = file_.allocPage(error);
    if (!added) {
        return e4write;
    }
    Node first = n.emptyAt(added);
    first.append(all, 0, a);
    newLeft.append(all, a, a + b);
    newRight.append(all, a + b, total);
    q.setKey(leftIdx, keyIn(all.at(a + b - 1)), keyLen_);
    std::string up(itemLen_, '\0');
    setPointer(up.data(), added);
    std::memcpy(keyIn(up.data()), keyIn(all.at(a - 1)), keyLen_);
    q.insert(leftIdx, up.data());
    if (int rc = writeNode(first, error);
        rc || (rc = writeNode(newLeft, error)) || (rc = writeNode(newRight, error))) {
        return rc;
    }
    return storeNode(level - 1, q, leftIdx, true, error);
}

int Tag4::splitInto(size_t level, Node& q, uint32_t i, Node& n, uint32_t cut, std::string& error) {
    // The new page takes entries [0, cut) and goes before n in the parent, so the parent's
    // entry for n (and its separator) stays as it is.
    const uint32_t added = file_.allocPage(error);
    if (!added) {
        return e4write;
    }
    Node left = n.emptyAt(added), right = n.emptyAt(n.unit);
    left.append(n, 0, cut);
    right.append(n, cut, n.count());
    std::string up(itemLen_, '\0');
    setPointer(up.data(), added);
    std::memcpy(keyIn(up.data()), keyIn(n.at(cut - 1)), keyLen_);
    if (int rc = writeNode(left, error); rc || (rc = writeNode(right, error))) {
        return rc;
    }
    q.insert(i, up.data());
    return storeNode(level - 1, q, i, true, error);
}

int Tag4::newRoot(Node& n, uint32_t cut, std::string& error) {
    const uint32_t added = file_.allocPage(error);
    const uint32_t top = added ? file_.allocPage(error) : 0;
    if (!top) {
        return e4write;
    }
    Node left = n.emptyAt(added), right = n.emptyAt(n.unit);
    left.append(n, 0, cut);
    right.append(n, cut, n.count());
    Node r;
    r.unit = top;
    r.leaf = false;
    r.il = itemLen_;
    r.items.assign(size_t(2) * itemLen_, '\0');
    setPointer(r.at(0), added);
    r.setKey(0, keyIn(n.at(cut - 1)), keyLen_);
    setPointer(r.at(1), n.unit);
    if (int rc = writeNode(left, error);
        rc || (rc = writeNode(right, error)) || (rc = writeNode(r, error))) {
        return rc;
    }
    root = top;
    return file_.writeRoot(*this, error);
}

// ---- remove -----------------------------------------------------------------------------

int Tag4::remove(const char* key, uint32_t recno, std::string& error) {
    cursorValid = false;
    bool exact = false;
    int rc = seekEntry(key, recno, exact, error);
    if (rc < 0) {
        return rc;
    }
    if (!exact) {
        if (def_.unique) {
            return 0;  // the key may have been kept for another record only
        }
        error = "index tag " + def_.name + ": entry of record " + std::to_string(recno) +
                " is missing (the index is damaged; rebuild it)";
        return e4index;
    }
    on_ = false;
    Node n;
    if (int lrc = loadNode(path_.back().unit, true, n, error)) {
        return lrc;
    }
    const uint32_t pos = path_.back().idx;
    if (pos >= n.count()) {
        error = "index tag " + def_.name + ": removal outside a page";
        return e4index;
    }
    n.erase(pos);
    return storeNode(path_.size() - 1, n, pos, false, error);
}

int Tag4::loadParent(size_t level, Node& n, Node& parent, uint32_t& at, std::string& error) {
    at = path_[level - 1].idx;
    if (int rc = loadNode(path_[level - 1].unit, false, parent, error)) {
        return rc;
    }
    if (at >= parent.count() || pointerOf(parent.at(at)) != n.unit) {
        error = "index tag " + def_.name + ": parent page does not point to its child";
        return e4index;
    }
    n.boundFrom(parent, at, keyLen_);
    return 0;
}

int Tag4::underflow(size_t level, Node& n, std::string& error) {
    Node q;
    uint32_t i = 0;
    if (int rc = loadParent(level, n, q, i, error)) {
        return rc;
    }
    if (n.count() == 0) {
        if (file_.freePage(n.unit, error)) {
            return e4write;
        }
        q.erase(i);
        return storeNode(level - 1, q, i, false, error);
    }
    // The pages around n under the same parent, read as they are needed.
    const unsigned cap = capacity(n);
    const uint32_t from = i > kMergeReach ? i - kMergeReach : 0;
    const uint32_t to = std::min(q.count(), i + kMergeReach + 1);
    std::vector<Node> near(to - from);
    std::vector<bool> loaded(to - from, false);
    near[i - from] = n;
    loaded[i - from] = true;
    auto get = [&](uint32_t idx, Node*& out) {
        out = &near[idx - from];
        if (!loaded[idx - from]) {
            if (int rc = loadNode(pointerOf(q.at(idx)), n.leaf, *out, error)) {
                return rc;
            }
            out->boundFrom(q, idx, keyLen_);
            loaded[idx - from] = true;
        }
        return 0;
    };
    // A run of m pages holding no more than m - 1 pages can (one entry of room left on each)
    // becomes m - 1 pages: the shortest such run around n.
    for (uint32_t m = 2; m <= kMergeReach + 1; ++m) {
        for (uint32_t s0 = i + 1 >= m ? i + 1 - m : 0; s0 <= i && s0 + m <= to; ++s0) {
            if (s0 < from) {
                continue;
            }
            uint32_t total = 0;
            for (uint32_t j = s0; j < s0 + m; ++j) {
                Node* p = nullptr;
                if (int rc = get(j, p)) {
                    return rc;
                }
                total += p->count();
            }
            if (total <= (m - 1) * (cap - 1)) {
                return repack(level, q, s0, m, near, s0 - from, error);
            }
        }
    }
    if (n.count() < cap / 3 || (!n.leaf && n.count() < 2)) {
        // Too low to stay, too many to merge: even out with the fuller neighbour.
        Node *l = nullptr, *r = nullptr;
        if (i > 0) {
            if (int rc = get(i - 1, l)) {
                return rc;
            }
        }
        if (i + 1 < q.count()) {
            if (int rc = get(i + 1, r)) {
                return rc;
            }
        }
        const bool useLeft = l && (!r || l->count() >= r->count());
        if (useLeft || r) {
            Node& left = useLeft ? *l : n;
            Node& right = useLeft ? n : *r;
            Node all = n.emptyAt(0);
            all.append(left, 0, left.count());
            all.append(right, 0, right.count());
            const uint32_t total = all.count(), h = (total + 1) / 2;
            Node newLeft = n.emptyAt(left.unit), newRight = n.emptyAt(right.unit);
            newLeft.append(all, 0, h);
            newRight.append(all, h, total);
            q.setKey(useLeft ? i - 1 : i, keyIn(all.at(h - 1)), keyLen_);
            if (int rc = writeNode(newLeft, error); rc || (rc = writeNode(newRight, error))) {
                return rc;
            }
            return writeNode(q, error);
        }
    }
    return writeNode(n, error);
}

int Tag4::repack(size_t level, Node& q, uint32_t first, uint32_t m, std::vector<Node>& near,
                 uint32_t at, std::string& error) {
    // The entries of children first .. first+m-1 of q go evenly onto m - 1 pages: the units
    // of the last m - 1 (so the parent's entry for the last keeps its bound), the first
    // unit is freed.
    Node all = near[at].emptyAt(0);
    for (uint32_t j = 0; j < m; ++j) {
        const Node& p = near[at + j];
        all.append(p, 0, p.count());
    }
    const uint32_t total = all.count(), pages = m - 1;
    uint32_t done = 0;
    for (uint32_t j = 0; j < pages; ++j) {
        const uint32_t take = (total - done) / (pages - j);
        Node out = all.emptyAt(near[at + j + 1].unit);
        out.append(all, done, done + take);
        done += take;
        if (int rc = writeNode(out, error)) {
            return rc;
        }
        if (j + 1 < pages) {
            q.setKey(first + j + 1, keyIn(all.at(done - 1)), keyLen_);
        }
    }
    if (file_.freePage(near[at].unit, error)) {
        return e4write;
    }
    q.erase(first);
    return storeNode(level - 1, q, first, false, error);
}

}  // namespace db

// B-tree of one tag: search, cursor moves, insert with page splits, removal, position.

#include "engine/mdx_btree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/dbengine.h"

namespace db {

using mdx::kPage;

namespace {

// Reading and writing the parts of a B-tree page (layout in mdx_format.h).
uint32_t countOf(const char* p) {
    return getLe32(p + mdx::kPageCount);
}
void setCount(char* p, uint32_t n) {
    putLe32(p + mdx::kPageCount, n);
}
inline const char* itemAt(const char* p, unsigned itemLen, uint32_t i) {
    return p + mdx::itemOffset(itemLen, i);
}
inline char* itemAt(char* p, unsigned itemLen, uint32_t i) {
    return p + mdx::itemOffset(itemLen, i);
}
/// The record number (leaf) or child page (branch) of an entry.
uint32_t pointerOf(const char* item) {
    return getLe32(item + mdx::kItemPointer);
}
void setPointer(char* item, uint32_t v) {
    putLe32(item + mdx::kItemPointer, v);
}
inline const char* keyIn(const char* item) {
    return item + mdx::kItemKey;
}
inline char* keyIn(char* item) {
    return item + mdx::kItemKey;
}

bool isBranch(const char* p, unsigned itemLen) {
    size_t at = mdx::itemOffset(itemLen, countOf(p));
    return at + mdx::kPointerLen <= kPage && pointerOf(p + at) != 0;
}

}  // namespace

Tag4::Tag4(mdx::MdxFile& file, mdx::TagDef def, std::unique_ptr<expr::Expression> key,
           std::unique_ptr<expr::Expression> filter)
    : file_(file), def_(std::move(def)), key_(std::move(key)), filter_(std::move(filter)) {
    keyLen_ = key_->width();
    itemLen_ = mdx::itemLength(keyLen_);
    maxKeys_ = mdx::keysPerPage(itemLen_);
    switch (key_->type()) {
        case expr::Type::Num:
            keyType_ = 'N';
            break;
        case expr::Type::Date:
            keyType_ = 'D';
            break;
        default:
            keyType_ = 'C';
            break;
    }
}

bool Tag4::keyOf(const char* record, long recno, std::string& out) const {
    out.clear();
    expr::Record r{record, recno};
    if (filter_ && !filter_->isTrue(r)) {
        key_->appendKey(r, out);  // still give the key: callers place a cursor by it
        return false;
    }
    key_->appendKey(r, out);
    return true;
}

std::string Tag4::seekKey(const std::string& text) const {
    if (keyType_ == 'C') {
        return text.substr(0, keyLen_);
    }
    std::vector<expr::FieldRef> none;
    std::string err;
    std::string src = keyType_ == 'N' ? "VAL(\"" : "CTOD(\"";
    std::string value = text;
    if (keyType_ == 'D' && value.size() == 8) {  // CCYYMMDD -> MM/DD/CCYY
        value = value.substr(4, 2) + "/" + value.substr(6, 2) + "/" + value.substr(0, 4);
    }
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    auto e = expr::Expression::compile(src + value + "\")", none, err);
    std::string out;
    if (e) {
        char dummy = ' ';
        e->appendKey(expr::Record{&dummy, 0}, out);
    }
    return out;
}

int Tag4::compare(const char* keyA, uint32_t recA, const char* keyB, uint32_t recB) const {
    int c = std::memcmp(keyA, keyB, keyLen_);
    if (c != 0) {
        return def_.descending ? -c : c;
    }
    return recA < recB ? -1 : (recA > recB ? 1 : 0);
}

int Tag4::comparePrefix(const char* key, const char* text, unsigned len) const {
    int c = std::memcmp(key, text, len);
    return def_.descending ? -c : c;
}

const char* Tag4::readNode(uint32_t unit, std::string& error) const {
    if (budget_ == 0) {
        error = "index tag " + def_.name + ": its pages point in circles (a loop)";
        return nullptr;
    }
    --budget_;
    const char* p = file_.page(unit, error);
    if (!p) {
        return nullptr;
    }
    if (countOf(p) > maxKeys_) {
        error = "index tag " + def_.name + ": page " + std::to_string(unit) + " claims " +
                std::to_string(countOf(p)) + " entries (at most " + std::to_string(maxKeys_) + ")";
        return nullptr;
    }
    return p;
}

const char* Tag4::readLevel(uint32_t unit, std::string& error) const {
    if (path_.size() >= mdx::kMaxDepth) {
        error = "index tag " + def_.name + ": tree deeper than any real one (a loop?)";
        return nullptr;
    }
    return readNode(unit, error);
}

// ---- cursor -----------------------------------------------------------------------------

int Tag4::loadCurrent(std::string& error) {
    const Level& l = path_.back();
    const char* p = readNode(l.unit, error);
    if (!p) {
        on_ = false;
        return e4index;
    }
    const char* it = itemAt(p, itemLen_, l.idx);
    curRecno_ = pointerOf(it);
    if (curRecno_ == 0) {
        on_ = false;
        error = "index tag " + def_.name + ": entry without a record number";
        return e4index;
    }
    curKey_.assign(keyIn(it), keyLen_);
    on_ = true;
    return 0;
}

int Tag4::descendEdge(uint32_t unit, bool leftmost, std::string& error) {
    for (;;) {
        const char* p = readLevel(unit, error);
        if (!p) {
            return e4index;
        }
        uint32_t n = countOf(p);
        if (isBranch(p, itemLen_)) {
            uint32_t c = leftmost ? 0 : n;
            path_.push_back({unit, c, n + 1});
            unit = pointerOf(itemAt(p, itemLen_, c));
            continue;
        }
        path_.push_back({unit, leftmost ? 0 : n, n});  // idx == count: after the last entry
        return 0;
    }
}

int Tag4::settle(std::string& error) {
    // Standing at path_.back() (a leaf) with idx possibly at its end: step to the next entry.
    for (;;) {
        Level& leaf = path_.back();
        if (leaf.idx < leaf.count) {
            return loadCurrent(error);
        }
        path_.pop_back();
        while (!path_.empty() && path_.back().idx + 1 >= path_.back().count) {
            path_.pop_back();
        }
        if (path_.empty()) {
            on_ = false;
            return r4eof;
        }
        path_.back().idx++;
        if (int rc = descendChild(true, error)) {
            return rc;
        }
    }
}

int Tag4::descendChild(bool leftmost, std::string& error) {
    const char* p = readNode(path_.back().unit, error);
    if (!p) {
        return e4index;
    }
    return descendEdge(pointerOf(itemAt(p, itemLen_, path_.back().idx)), leftmost, error);
}

int Tag4::first(std::string& error) {
    resetBudget();
    path_.clear();
    int rc = descendEdge(root, true, error);
    return rc ? rc : settle(error);
}

int Tag4::last(std::string& error) {
    resetBudget();
    path_.clear();
    int rc = descendEdge(root, false, error);
    return rc ? rc : prev(error);  // from after the last entry of the last leaf
}

int Tag4::next(std::string& error) {
    resetBudget();
    if (path_.empty()) {
        on_ = false;
        return r4eof;
    }
    path_.back().idx++;
    return settle(error);
}

int Tag4::prev(std::string& error) {
    resetBudget();
    for (;;) {
        if (path_.empty()) {
            on_ = false;
            return r4bof;
        }
        Level& leaf = path_.back();
        if (leaf.idx > 0 && leaf.count > 0) {
            leaf.idx = std::min(leaf.idx, leaf.count) - 1;
            return loadCurrent(error);
        }
        path_.pop_back();
        while (!path_.empty() && path_.back().idx == 0) {
            path_.pop_back();
        }
        if (path_.empty()) {
            on_ = false;
            return r4bof;
        }
        path_.back().idx--;
        // The leaf below stands after its last entry: the loop steps to it.
        if (int rc = descendChild(false, error)) {
            return rc;
        }
    }
}

int Tag4::descendTo(const char* key, unsigned len, bool prefixOnly, uint32_t recno,
                    std::string& error) {
    path_.clear();
    uint32_t unit = root;
    for (;;) {
        const char* p = readLevel(unit, error);
        if (!p) {
            return e4index;
        }
        uint32_t n = countOf(p);
        if (isBranch(p, itemLen_)) {
            uint32_t c = n;
            for (uint32_t i = 0; i < n; ++i) {
                if (comparePrefix(keyIn(itemAt(p, itemLen_, i)), key, len) >= 0) {
                    c = i;
                    break;
                }
            }
            path_.push_back({unit, c, n + 1});
            unit = pointerOf(itemAt(p, itemLen_, c));
            continue;
        }
        uint32_t i = 0;
        for (; i < n; ++i) {
            const char* it = itemAt(p, itemLen_, i);
            int c = prefixOnly ? comparePrefix(keyIn(it), key, len)
                               : compare(keyIn(it), pointerOf(it), key, recno);
            if (c >= 0) {
                break;
            }
        }
        path_.push_back({unit, i, n});
        return settle(error);
    }
}

int Tag4::seekPrefix(const char* text, unsigned len, std::string& error) {
    resetBudget();
    len = std::min(len, keyLen_);
    return descendTo(text, len, true, 0, error);
}

int Tag4::seekEntry(const char* key, uint32_t recno, bool& exact, std::string& error) {
    exact = false;
    resetBudget();
    int rc = descendTo(key, keyLen_, false, recno, error);
    // Equal keys may straddle leaves: walk on to the first entry not below the target.
    uint64_t steps = (uint64_t(file_.units()) / mdx::kUnitsPerPage + 1) * maxKeys_;
    while (rc == 0 && compare(curKey_.data(), curRecno_, key, recno) < 0) {
        if (steps-- == 0) {
            error = "index tag " + def_.name + ": entries out of order (a loop?)";
            return e4index;
        }
        rc = next(error);
    }
    if (rc == 0) {
        exact = compare(curKey_.data(), curRecno_, key, recno) == 0;
    }
    return rc;
}

double Tag4::position() const {
    if (!on_ || path_.empty()) {
        return 0;
    }
    double pos = 0, scale = 1;
    for (size_t i = 0; i + 1 < path_.size(); ++i) {
        pos += scale * double(path_[i].idx) / double(path_[i].count);
        scale /= double(path_[i].count);
    }
    const Level& leaf = path_.back();
    if (leaf.count > 1) {
        pos += scale * double(leaf.idx) / double(leaf.count - 1);
    }
    return std::clamp(pos, 0.0, 1.0);
}

int Tag4::setPosition(double pos, std::string& error) {
    resetBudget();
    pos = std::clamp(std::isfinite(pos) ? pos : 0.0, 0.0, 1.0);
    path_.clear();
    uint32_t unit = root;
    for (;;) {
        const char* p = readLevel(unit, error);
        if (!p) {
            return e4index;
        }
        uint32_t n = countOf(p);
        if (isBranch(p, itemLen_)) {
            double scaled = pos * double(n + 1);
            uint32_t c = std::min<uint32_t>(n, static_cast<uint32_t>(scaled));
            pos = std::clamp(scaled - c, 0.0, 1.0);
            path_.push_back({unit, c, n + 1});
            unit = pointerOf(itemAt(p, itemLen_, c));
            continue;
        }
        if (n == 0) {
            path_.push_back({unit, 0, 0});
            int rc = settle(error);
            return rc == r4eof ? last(error) : rc;
        }
        uint32_t i = std::min<uint32_t>(n - 1, static_cast<uint32_t>(std::lround(pos * (n - 1))));
        path_.push_back({unit, i, n});
        return loadCurrent(error);
    }
}

int Tag4::walk(std::vector<std::pair<std::string, uint32_t>>& out, std::string& error) {
    out.clear();
    uint64_t limit = (uint64_t(file_.units()) / mdx::kUnitsPerPage + 1) * maxKeys_;
    int rc = first(error);
    while (rc == 0) {
        if (out.size() > limit) {
            error = "index tag " + def_.name + ": more entries than pages can hold (a loop?)";
            return e4index;
        }
        out.emplace_back(curKey_, curRecno_);
        rc = next(error);
    }
    return rc == r4eof ? 0 : rc;
}

// ---- changes ------------------------------------------------------------------------------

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
    std::string item(itemLen_, '\0');
    setPointer(item.data(), recno);
    std::memcpy(keyIn(item.data()), key, keyLen_);
    rc = insertInto(path_.size() - 1, item.data(), error);
    on_ = false;
    return rc;
}

int Tag4::insertInto(size_t level, const char* item, std::string& error) {
    const Level lv = path_[level];
    const bool leaf = level + 1 == path_.size();
    const char* src = readNode(lv.unit, error);
    if (!src) {
        return e4index;
    }
    std::vector<char> page(src, src + kPage);
    char* p = page.data();
    const uint32_t n = countOf(p);
    const uint32_t pos = std::min(lv.idx, n);
    const unsigned il = itemLen_;

    if (n < maxKeys_) {
        size_t tail = size_t(n - pos) * il + (leaf ? 0 : mdx::kPointerLen);
        std::memmove(itemAt(p, il, pos + 1), itemAt(p, il, pos), tail);
        std::memcpy(itemAt(p, il, pos), item, il);
        setCount(p, n + 1);
        if (leaf) {
            setPointer(itemAt(p, il, n + 1), 0);
        }
        return file_.writePage(lv.unit, p, error);
    }

    // Full: lay out the n+1 items (and a branch's last pointer), then split in two.
    std::vector<char> all(size_t(n + 1) * il);
    std::memcpy(all.data(), itemAt(p, il, 0), size_t(pos) * il);
    std::memcpy(all.data() + size_t(pos) * il, item, il);
    std::memcpy(all.data() + size_t(pos + 1) * il, itemAt(p, il, pos), size_t(n - pos) * il);
    const uint32_t lastChild = leaf ? 0 : pointerOf(itemAt(p, il, n));
    auto itemOf = [&](uint32_t i) { return all.data() + size_t(i) * il; };

    uint32_t leftUnit = file_.allocPage(error);
    if (!leftUnit) {
        return e4write;
    }
    std::vector<char> left(kPage, '\0');
    std::vector<char> right(kPage, '\0');
    std::string sep;
    const uint32_t total = n + 1;
    if (leaf) {
        // Appending at the right end keeps the left page full (ordered loads stay dense).
        uint32_t h = (pos == n) ? n : total / 2;
        std::memcpy(itemAt(left.data(), il, 0), itemOf(0), size_t(h) * il);
        setCount(left.data(), h);
        std::memcpy(itemAt(right.data(), il, 0), itemOf(h), size_t(total - h) * il);
        setCount(right.data(), total - h);
        sep.assign(keyIn(itemOf(h - 1)), keyLen_);
    } else {
        // total keys with total+1 children; key h goes up, left keeps children 0..h.
        uint32_t h = total / 2;
        std::memcpy(itemAt(left.data(), il, 0), itemOf(0), size_t(h) * il);
        setCount(left.data(), h);
        setPointer(itemAt(left.data(), il, h), pointerOf(itemOf(h)));
        std::memcpy(itemAt(right.data(), il, 0), itemOf(h + 1), size_t(total - h - 1) * il);
        setCount(right.data(), total - h - 1);
        setPointer(itemAt(right.data(), il, total - h - 1), lastChild);
        sep.assign(keyIn(itemOf(h)), keyLen_);
    }
    if (file_.writePage(leftUnit, left.data(), error) ||
        file_.writePage(lv.unit, right.data(), error)) {
        return e4write;
    }
    std::string up(il, '\0');
    setPointer(up.data(), leftUnit);
    std::memcpy(keyIn(up.data()), sep.data(), keyLen_);
    if (level == 0) {
        uint32_t newRoot = file_.allocPage(error);
        if (!newRoot) {
            return e4write;
        }
        std::vector<char> r(kPage, '\0');
        setCount(r.data(), 1);
        std::memcpy(itemAt(r.data(), il, 0), up.data(), il);
        setPointer(itemAt(r.data(), il, 1), lv.unit);
        if (file_.writePage(newRoot, r.data(), error)) {
            return e4write;
        }
        root = newRoot;
        return file_.writeRoot(*this, error);
    }
    return insertInto(level - 1, up.data(), error);
}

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
    rc = removeAt(path_.size() - 1, error);
    on_ = false;
    return rc;
}

int Tag4::removeAt(size_t level, std::string& error) {
    const Level lv = path_[level];
    const bool leaf = level + 1 == path_.size();
    const char* src = readNode(lv.unit, error);
    if (!src) {
        return e4index;
    }
    std::vector<char> page(src, src + kPage);
    char* p = page.data();
    uint32_t n = countOf(p);
    const unsigned il = itemLen_;
    const uint32_t pos = lv.idx;

    if (leaf) {
        if (pos >= n) {
            error = "index tag " + def_.name + ": removal outside a page";
            return e4index;
        }
        std::memmove(itemAt(p, il, pos), itemAt(p, il, pos + 1), size_t(n - pos - 1) * il);
        --n;
        setCount(p, n);
        std::memset(itemAt(p, il, n), 0, il);
        if (n == 0 && level > 0) {
            if (file_.freePage(lv.unit, error)) {
                return e4write;
            }
            return removeAt(level - 1, error);
        }
        return file_.writePage(lv.unit, p, error);
    }

    // Branch: drop child `pos` and its separator.
    if (n == 0) {
        // The only child went: the branch itself goes (an empty root becomes an empty leaf).
        if (level > 0) {
            if (file_.freePage(lv.unit, error)) {
                return e4write;
            }
            return removeAt(level - 1, error);
        }
        std::memset(p, 0, kPage);
        return file_.writePage(lv.unit, p, error);
    }
    if (pos < n) {
        std::memmove(itemAt(p, il, pos), itemAt(p, il, pos + 1),
                     size_t(n - pos - 1) * il + mdx::kPointerLen);
    }
    // (pos == n: the last child goes; the pointer of item n-1 becomes the last-child slot as
    // it stands, its key is cleared below.)
    --n;
    setCount(p, n);
    std::memset(keyIn(itemAt(p, il, n)), 0, il - mdx::kItemKey);
    std::memset(itemAt(p, il, n + 1), 0, mdx::kPointerLen);
    if (level == 0 && n == 0) {
        // A root with one child hands the root over to it.
        root = pointerOf(itemAt(p, il, 0));
        if (file_.writeRoot(*this, error) || file_.freePage(lv.unit, error)) {
            return e4write;
        }
        return 0;
    }
    return file_.writePage(lv.unit, p, error);
}

}  // namespace db

// B-tree of one tag: search, cursor moves, position (changes: mdx_btree_update.cpp).

#include "engine/mdx_btree.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/dbengine.h"
#include "engine/mdx_page.h"

namespace db {

using mdx::kPage;

using mdx::entryCount;
using mdx::isBranch;
using mdx::itemAt;
using mdx::keyIn;
using mdx::pointerOf;

namespace {

/// Width of the record number a key expression ends in (+STR(RECNO(),10,0) and the like:
/// blanks and letter case aside, "+STR(RECNO()" or "+STR(RECN()", then ",width" of one to
/// three digits, optionally ",0...", then ")"), 0 when it ends in something else.
unsigned recnoSuffixWidth(const std::string& key) {
    std::string text;
    for (char c : key) {
        if (c != ' ') {
            text += char(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    // The last match is taken, since only a record number at the very end of the expression
    // counts.
    const size_t at = text.rfind("+STR(RECN");
    if (at == std::string::npos) {
        return 0;
    }
    // Nine is the length of "+STR(RECN", so i now stands on the optional O or on the parenthesis.
    size_t i = at + 9;
    // Steps over c only when it is next, so a failed try for an optional part leaves i where it
    // was.
    auto take = [&](char c) {
        if (i < text.size() && text[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    take('O');
    if (!take('(') || !take(')')) {
        return 0;
    }
    // The width used when STR is given no second argument.
    unsigned width = 10;
    if (take(',')) {
        const size_t digits = i;
        width = 0;
        // A fourth digit is left unread and makes the closing check fail, so the result is then 0.
        while (i < text.size() && i - digits < 3 &&
               std::isdigit(static_cast<unsigned char>(text[i]))) {
            width = width * 10 + unsigned(text[i++] - '0');
        }
        if (i == digits) {
            return 0;
        }
        if (take(',')) {
            if (!take('0')) {
                return 0;
            }
            while (take('0')) {
            }
        }
    }
    // Anything after the parenthesis means the key does not end in the record number.
    // UPPER(LNAME)+STR(RECNO(),10,0) gives 10, while the same text with +CITY behind it gives 0.
    return take(')') && i == text.size() ? width : 0;
}

}  // namespace

Tag4::Tag4(mdx::MdxFile& file, mdx::TagDef def, std::shared_ptr<const expr::Expression> key,
           std::shared_ptr<const expr::Expression> filter)
    : file_(file), def_(std::move(def)), key_(std::move(key)), filter_(std::move(filter)) {
    // The key width comes first because the entry length, the entries per page and the group
    // length are all worked out from it.
    keyLen_ = key_->width();
    itemLen_ = mdx::itemLength(keyLen_);
    maxKeys_ = mdx::keysPerPage(itemLen_);
    // The part of the key before the record number: a 12-byte name followed by STR(RECNO(),10,0)
    // has keyLen_ 22 and groupLen_ 12. The min keeps the unsigned subtraction from wrapping when
    // the text claims a width larger than the key.
    groupLen_ = keyLen_ - std::min(keyLen_, recnoSuffixWidth(def_.key));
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

// The result says whether the record belongs in the tag, not whether a key was made: `out` is
// filled either way. It is cleared first because appendKey adds to what is there.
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

// Turns a search text into key bytes. Character texts are only cut to the key width and not
// padded, so a short one can serve as a prefix. Numbers and dates are compiled as a small constant
// expression, so that appendKey gives them the same form as the keys made from records.
std::string Tag4::seekKey(const std::string& text) const {
    if (keyType_ == 'C') {
        return text.substr(0, keyLen_);
    }
    std::vector<expr::FieldRef> none;
    std::string err;
    std::string src = keyType_ == 'N' ? "VAL(\"" : "CTOD(\"";
    std::string value = text;
    if (keyType_ == 'D' && value.size() == 8) {  // CCYYMMDD -> MM/DD/CCYY
        // For example, 19991231 becomes 12/31/1999, the order the CTOD text is built in here.
        value = value.substr(4, 2) + "/" + value.substr(6, 2) + "/" + value.substr(0, 4);
    }
    // A quote in the text would end the string literal early and change the expression.
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    auto e = expr::Expression::compile(src + value + "\")", none, err);
    std::string out;
    // A text that does not compile leaves the key empty. The expression refers to no field, so a
    // single blank is enough of a record.
    if (e) {
        char dummy = ' ';
        e->appendKey(expr::Record{&dummy, 0}, out);
    }
    return out;
}

// The order of the leaf entries: key bytes first, then record number, so that entries with equal
// keys still have a definite place. Descending turns round only the key part: B comes before A,
// but under one key record 3 still comes before record 7.
int Tag4::compare(const char* keyA, uint32_t recA, const char* keyB, uint32_t recB) const {
    int c = std::memcmp(keyA, keyB, keyLen_);
    if (c != 0) {
        return def_.descending ? -c : c;
    }
    return recA < recB ? -1 : (recA > recB ? 1 : 0);
}

// Compares only the first `len` bytes, in the tag's direction. `len` must not exceed keyLen_,
// since the stored key ends there.
int Tag4::comparePrefix(const char* key, const char* text, unsigned len) const {
    int c = std::memcmp(key, text, len);
    return def_.descending ? -c : c;
}

const char* Tag4::readNode(uint32_t unit, std::string& error) const {
    // Each page read uses up one unit of the budget that the cursor moves reset at their start.
    // Pages that point back at each other therefore end in an error instead of an endless loop.
    if (budget_ == 0) {
        error = "index tag " + def_.name + ": its pages point in circles (a loop)";
        return nullptr;
    }
    --budget_;
    const char* p = file_.page(unit, error);
    if (!p) {
        return nullptr;
    }
    // The descents pick entries by this count, so a damaged one is refused before they use it.
    if (entryCount(p) > maxKeys_) {
        error = "index tag " + def_.name + ": page " + std::to_string(unit) + " claims " +
                std::to_string(entryCount(p)) + " entries (at most " + std::to_string(maxKeys_) +
                ")";
        return nullptr;
    }
    return p;
}

// For descents that add a level to path_ with each page. Pages already on the path are read again
// with readNode, since the depth does not grow then.
const char* Tag4::readLevel(uint32_t unit, std::string& error) const {
    if (path_.size() >= mdx::kMaxDepth) {
        error = "index tag " + def_.name + ": tree deeper than any real one (a loop?)";
        return nullptr;
    }
    return readNode(unit, error);
}

// ---- cursor -----------------------------------------------------------------------------

int Tag4::loadCurrent(std::string& error) {
    // path_ must end at a leaf with idx below its count. It holds page numbers rather than pages,
    // so the leaf is read again.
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
    // The key is copied, so the current entry does not depend on the page buffer during later
    // reads.
    curKey_.assign(keyIn(it), keyLen_);
    on_ = true;
    return 0;
}

// Adds levels below what path_ already holds, so the caller clears it or cuts it back to the
// parent first.
int Tag4::descendEdge(uint32_t unit, bool leftmost, std::string& error) {
    for (;;) {
        const char* p = readLevel(unit, error);
        if (!p) {
            return e4index;
        }
        uint32_t n = entryCount(p);
        if (isBranch(p, itemLen_)) {
            // A branch with n entries has n + 1 children, the last one reached through item n.
            // That is why branch levels store n + 1 as their count and leaf levels store n: a
            // branch with 3 entries has children 0 to 3.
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
        // The leaf is used up. Ancestors standing on their last child go too, and the first one
        // left moves to its next child. With 3 children, a level at idx 2 is dropped and one at
        // idx 1 moves to 2. The loop then looks at the new leaf, so empty leaves are passed over.
        path_.pop_back();
        while (!path_.empty() && path_.back().idx + 1 >= path_.back().count) {
            path_.pop_back();
        }
        if (path_.empty()) {
            // The path is empty from here on: another next answers r4eof again, and prev answers
            // r4bof rather than going back to the last entry.
            on_ = false;
            return r4eof;
        }
        path_.back().idx++;
        if (int rc = descendChild(true, error)) {
            return rc;
        }
    }
}

// Goes down into the child that the last level's idx names, so the caller must set idx before the
// call.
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
    // Going through prev also deals with a last leaf that is empty, by backing up to the leaf
    // before it.
    return rc ? rc : prev(error);  // from after the last entry of the last leaf
}

int Tag4::next(std::string& error) {
    resetBudget();
    if (path_.empty()) {
        on_ = false;
        return r4eof;
    }
    // Steps past the current entry, possibly to the leaf's end, from where settle finds the next
    // leaf.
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
            // After a descent to the right edge idx equals count, so a leaf of 5 entries goes from
            // 5 to 4, its last one. The min covers an idx beyond the count.
            leaf.idx = std::min(leaf.idx, leaf.count) - 1;
            return loadCurrent(error);
        }
        path_.pop_back();
        // Levels on their first child have nothing to the left, so they are dropped until one can
        // step back.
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

// The descent shared by searches and setPosition; the callbacks choose the way. pickChild must
// return 0 to n, and pickEntry may return n to mean after the last entry. The path is started
// anew, but the budget is left to the caller to reset.
template <class PickChild, class PickEntry>
int Tag4::descendBy(PickChild pickChild, PickEntry pickEntry, std::string& error) {
    path_.clear();
    uint32_t unit = root;
    for (;;) {
        const char* p = readLevel(unit, error);
        if (!p) {
            return e4index;
        }
        const uint32_t n = entryCount(p);
        if (isBranch(p, itemLen_)) {
            const uint32_t c = pickChild(p, n);
            path_.push_back({unit, c, n + 1});
            unit = pointerOf(itemAt(p, itemLen_, c));
            continue;
        }
        path_.push_back({unit, pickEntry(p, n), n});
        return 0;
    }
}

// Both tests must turn from false to true at most once along a page, as the scan stops at the
// first item accepted. When none is, the result n means the last child in a branch and the place
// after the last entry in a leaf.
template <class BranchStop, class LeafStop>
int Tag4::descendWith(BranchStop branchStop, LeafStop leafStop, std::string& error) {
    // The first of a page's n items the test accepts, else n.
    const auto firstAccepted = [this](const char* p, uint32_t n, auto& accepts) {
        uint32_t i = 0;
        while (i < n && !accepts(itemAt(p, itemLen_, i))) {
            ++i;
        }
        return i;
    };
    return descendBy([&](const char* p, uint32_t n) { return firstAccepted(p, n, branchStop); },
                     [&](const char* p, uint32_t n) { return firstAccepted(p, n, leafStop); },
                     error);
}

int Tag4::descendTo(const char* key, unsigned len, bool prefixOnly, uint32_t recno,
                    std::string& error) {
    // Branches are compared by key alone and with >=, which leads to the leftmost child that can
    // hold an equal key. With separators D and M, a search for D takes child 0, F takes child 1
    // and Z takes child 2. Record numbers decide only in the leaf, and not at all for a prefix.
    int rc =
        descendWith([&](const char* it) { return comparePrefix(keyIn(it), key, len) >= 0; },
                    [&](const char* it) {
                        return (prefixOnly ? comparePrefix(keyIn(it), key, len)
                                           : compare(keyIn(it), pointerOf(it), key, recno)) >= 0;
                    },
                    error);
    // The leaf reached may hold only lower entries; settle then moves on to the first entry of a
    // later leaf.
    return rc ? rc : settle(error);
}

// Lands on the first entry not before the text, which need not match it: the caller compares. An
// empty text accepts the first entry.
int Tag4::seekPrefix(const char* text, unsigned len, std::string& error) {
    resetBudget();
    len = std::min(len, keyLen_);
    return descendTo(text, len, true, 0, error);
}

// Uses > in the branches where descendTo uses >=, so it passes the separators equal to the key and
// arrives at the end of a run of equals. It does not settle: idx may equal the leaf's count.
int Tag4::descendPast(const char* key, uint32_t recno, std::string& error) {
    return descendWith(
        [&](const char* it) { return comparePrefix(keyIn(it), key, keyLen_) > 0; },
        [&](const char* it) { return compare(keyIn(it), pointerOf(it), key, recno) >= 0; }, error);
}

// For a path standing at the start of a leaf: tells whether the entry just before it sorts below
// the target. path_ is only read, so the cursor keeps its place.
int Tag4::entryBeforeIsBelow(const char* key, uint32_t recno, bool& below, std::string& error) {
    below = true;
    size_t j = path_.size() - 1;
    // Finds the lowest ancestor not on its first child; the leaf before lies under the child to
    // the left of the one taken there.
    while (j > 0 && path_[j - 1].idx == 0) {
        --j;
    }
    if (j == 0) {
        return 0;  // the first leaf of the tree: nothing before it
    }
    // The last entry of the leaf before: down the last children from the page before.
    const char* p = readNode(path_[j - 1].unit, error);
    if (!p) {
        return e4index;
    }
    uint32_t unit = pointerOf(itemAt(p, itemLen_, path_[j - 1].idx - 1));
    // This way down is not recorded in path_, so readLevel's depth check cannot serve and the loop
    // counts the levels itself, from those above it.
    for (size_t depth = j; depth < mdx::kMaxDepth; ++depth) {
        p = readNode(unit, error);
        if (!p) {
            return e4index;
        }
        const uint32_t n = entryCount(p);
        if (isBranch(p, itemLen_)) {
            unit = pointerOf(itemAt(p, itemLen_, n));
            continue;
        }
        if (n > 0) {
            const char* last = itemAt(p, itemLen_, n - 1);
            below = compare(keyIn(last), pointerOf(last), key, recno) < 0;
        }
        return 0;
    }
    error = "index tag " + def_.name + ": tree deeper than any real one (a loop?)";
    return e4index;
}

// Places the cursor on the first entry not below key and record number. `exact` tells whether that
// is the entry itself; with r4eof or an error it stays false.
int Tag4::seekEntry(const char* key, uint32_t recno, bool& exact, std::string& error) {
    exact = false;
    resetBudget();
    // First after every equal key: right at once for a record number above all of them (an
    // append), which the walk below would otherwise reach through the whole run of equals.
    // Checked against the entries on both sides; else the walk from the first equal key.
    int rc = descendPast(key, recno, error);
    bool below = false;
    if (rc == 0 && path_.back().idx == 0) {
        rc = entryBeforeIsBelow(key, recno, below, error);
    }
    if (rc) {
        return rc;
    }
    if (path_.back().idx > 0 || below) {
        // Right when the entries on both sides say so: past the leaf's end, the next leaf
        // may still hold lower entries (a separator left high by removals).
        rc = settle(error);
        // At the end of the tree there is no entry to compare, so 1 stands for an entry above the
        // target and r4eof is returned.
        int c = rc == 0 ? compare(curKey_.data(), curRecno_, key, recno) : 1;
        if (rc < 0 || c >= 0) {
            exact = rc == 0 && c == 0;
            return rc;
        }
    }
    rc = descendTo(key, keyLen_, false, recno, error);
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

// Estimates the place from the path alone, taking the children of a branch as equally full. Child
// 2 of 4 and then entry 1 of 5 give 2/4 + 1/4 * 1/4 = 0.5625. The leaf divides by count - 1 so
// that its last entry reaches the end of its share; a leaf with one entry adds nothing.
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

// The reverse of position: for 0.5625 and 4 children, scaled is 2.25, so child 2 is taken with
// 0.25 left over, and in a leaf of 5 entries 0.25 * 4 picks entry 1.
int Tag4::setPosition(double pos, std::string& error) {
    resetBudget();
    pos = std::clamp(std::isfinite(pos) ? pos : 0.0, 0.0, 1.0);
    // Each branch takes the child the fraction falls into, and the rest of the fraction
    // within that child goes on down; the leaf takes its nearest entry.
    int rc = descendBy(
        [&](const char*, uint32_t n) {
            const double scaled = pos * double(n + 1);
            // At pos 1.0 scaled equals n + 1, one past the last child. The min holds it at n, and
            // the clamp below keeps the remainder at 1, so the lower levels take their ends too.
            const uint32_t c = std::min<uint32_t>(n, static_cast<uint32_t>(scaled));
            pos = std::clamp(scaled - c, 0.0, 1.0);
            return c;
        },
        [&](const char*, uint32_t n) {
            return n == 0 ? 0u
                          : std::min<uint32_t>(n - 1,
                                               static_cast<uint32_t>(std::lround(pos * (n - 1))));
        },
        error);
    if (rc != 0) {
        return rc;
    }
    // An empty leaf has no nearest entry: the next one after it is taken, or the last of the tree
    // when none follows.
    if (path_.back().count == 0) {
        rc = settle(error);
        return rc == r4eof ? last(error) : rc;
    }
    return loadCurrent(error);
}

// Collects the tag's entries in its order and moves the cursor while doing so: after a full walk
// it stands past the end. Reaching the end is success here, so r4eof becomes 0. On an error `out`
// keeps what was gathered so far.
int Tag4::walk(std::vector<std::pair<std::string, uint32_t>>& out, std::string& error) {
    out.clear();
    uint64_t limit = (uint64_t(file_.units()) / mdx::kUnitsPerPage + 1) * maxKeys_;
    int rc = first(error);
    while (rc == 0) {
        // The page budget starts afresh with each next, so only this count stops a walk round a
        // loop of leaves.
        if (out.size() > limit) {
            error = "index tag " + def_.name + ": more entries than pages can hold (a loop?)";
            return e4index;
        }
        out.emplace_back(curKey_, curRecno_);
        rc = next(error);
    }
    return rc == r4eof ? 0 : rc;
}

}  // namespace db

#pragma once
// One tag of a production index (the db::Tag4 handle): its key and FOR expressions and its
// B-tree in the .MDX file, with a cursor for moving in tag order.
//
// Order: entries (key, recno) are ordered by key (reversed for a descending tag), equal keys
// by record number, so every entry is distinct and can be found exactly.
// Tree invariants kept by insert/remove (see mdx_format.h for the page layout; the split and
// merge policy is in engine/README.md):
//   - leaf entries, read left to right across the tree, are in tag order;
//   - a branch separator is >= (in tag order) every key below its child; separators may be
//     higher than the child's highest key after removals, never lower.
// Searches descend to the first child whose separator is not below the target and then walk
// forward, which both invariants make correct.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/expression.h"
#include "engine/mdx_file.h"

namespace db {

class Tag4 {
  public:
    /// `key` and `filter` (null: none) may be shared with other tags of the file: keyOf uses
    /// each result before the next evaluation.
    Tag4(mdx::MdxFile& file, mdx::TagDef def, std::shared_ptr<const expr::Expression> key,
         std::shared_ptr<const expr::Expression> filter);

    const mdx::TagDef& def() const { return def_; }
    const std::string& name() const { return def_.name; }
    unsigned keyLen() const { return keyLen_; }
    unsigned itemLen() const { return itemLen_; }
    unsigned maxKeys() const { return maxKeys_; }
    char keyType() const { return keyType_; }
    bool descending() const { return def_.descending; }
    const expr::Expression& keyExpr() const { return *key_; }
    /// The compiled expressions, for another Tag4 of the same definition to share.
    const std::shared_ptr<const expr::Expression>& keyShared() const { return key_; }
    const std::shared_ptr<const expr::Expression>& filterShared() const { return filter_; }

    uint32_t headerUnit = 0;
    uint32_t root = 0;

    /// Key of a record: false when the FOR filter leaves the record out. `out` gets keyLen bytes.
    bool keyOf(const char* record, long recno, std::string& out) const;
    /// Key bytes for a seek text: character keys take the text as it is (a prefix, cut to
    /// the key length); numeric and date keys convert it (VAL / CCYYMMDD) to a full key.
    std::string seekKey(const std::string& text) const;

    /// Order of (keyA, recA) against (keyB, recB) in this tag: <0, 0, >0.
    int compare(const char* keyA, uint32_t recA, const char* keyB, uint32_t recB) const;
    /// Order of the first `len` bytes of `key` against `text` (len bytes) in this tag.
    int comparePrefix(const char* key, const char* text, unsigned len) const;

    // ---- changes (caller holds the index lock for writing, file refreshed) -------------
    int insert(const char* key, uint32_t recno, std::string& error);
    /// Removes the entry; e4index when it is not there (the index is then damaged).
    int remove(const char* key, uint32_t recno, std::string& error);

    // ---- cursor (caller holds the index lock at least for reading) -----------------------
    /// Results: 0 standing on an entry, r4eof past the end / r4bof before the start, or a
    /// negative code with `error` set.
    int first(std::string& error);
    int last(std::string& error);
    /// First entry >= (key, recno). `exact` tells whether it is that very entry.
    int seekEntry(const char* key, uint32_t recno, bool& exact, std::string& error);
    /// First entry whose first `len` key bytes are >= text (in tag order).
    int seekPrefix(const char* text, unsigned len, std::string& error);
    int next(std::string& error);
    int prev(std::string& error);
    bool onEntry() const { return on_; }
    /// Current entry (valid while onEntry()).
    const char* curKey() const { return curKey_.data(); }
    uint32_t curRecno() const { return curRecno_; }
    /// The counter of the file when the cursor was placed (the caller re-seeks after a change).
    uint32_t cursorCounter = 0;
    bool cursorValid = false;

    /// Estimated place of the current entry, 0.0 .. 1.0, from the path.
    double position() const;
    /// Stands on the entry at about `pos` of the order.
    int setPosition(double pos, std::string& error);

    /// Every entry in order (for checks and dumps); bounded by the file's page count.
    int walk(std::vector<std::pair<std::string, uint32_t>>& out, std::string& error);

  private:
    struct Level {
        uint32_t unit;
        uint32_t idx;    // child (branch) or entry (leaf)
        uint32_t count;  // children (branch) or entries (leaf)
    };
    /// The page at `unit`, checked (entry count within the page); null with `error` set when
    /// unreadable or when the operation's page budget is spent.
    const char* readNode(uint32_t unit, std::string& error) const;
    /// readNode for one more level below path_; null when the path is already as deep as no
    /// real tree gets (a loop in a damaged file).
    const char* readLevel(uint32_t unit, std::string& error) const;
    /// Page reads one operation may make: no real tree needs more than its own page count,
    /// so a damaged file whose pages point in circles ends in an error, not a hang.
    void resetBudget() const { budget_ = uint64_t(file_.units()) + 64; }
    /// Descends from page `unit` along first (leftmost) or last children, pushing a level per
    /// page; the leaf level stands before its first entry or after its last (idx == count).
    int descendEdge(uint32_t unit, bool leftmost, std::string& error);
    /// descendEdge into the child path_.back() points at.
    int descendChild(bool leftmost, std::string& error);
    /// One descent from the root, pushing a level per page: in a branch page of n keys the
    /// child `pickChild(page, n)` (0 .. n), in the leaf of n entries the position
    /// `pickEntry(page, n)` (0 .. n). Does not settle.
    template <class PickChild, class PickEntry>
    int descendBy(PickChild pickChild, PickEntry pickEntry, std::string& error);
    /// descendBy to the first child whose separator key `branchStop` accepts (else the last
    /// child) and the first entry `leafStop` accepts (else past the last).
    template <class BranchStop, class LeafStop>
    int descendWith(BranchStop branchStop, LeafStop leafStop, std::string& error);
    int descendTo(const char* key, unsigned len, bool prefixOnly, uint32_t recno,
                  std::string& error);
    /// Descends to the leaf position after every entry whose key is at most `key` and
    /// before the first entry not below (key, recno) there; does not settle.
    int descendPast(const char* key, uint32_t recno, std::string& error);
    /// With path_ at the start of a leaf: whether the entry before (the last of the leaf
    /// before) is below (key, recno); true when there is none.
    int entryBeforeIsBelow(const char* key, uint32_t recno, bool& below, std::string& error);
    int settle(std::string& error);  // after a descent: step off a leaf end, load the entry
    int loadCurrent(std::string& error);
    // Changes (mdx_btree_update.cpp). A Node is one page's entries in memory; the path_
    // levels say where each page sits. storeNode writes a changed node, balancing it with
    // its neighbours (and so changing the pages above) when it is over- or underfull.
    struct Node;
    int loadNode(uint32_t unit, bool leaf, Node& out, std::string& error) const;
    int writeNode(const Node& n, std::string& error);
    int storeNode(size_t level, Node& n, uint32_t changedAt, bool grew, std::string& error);
    /// For a node at `level` whose first entry is new: puts that entry at the end of the page
    /// before (in tree order) instead when it continues the group ending there and that page
    /// has room, raising the page's bound; `done` tells whether it did (n is then unchanged
    /// on disk).
    int intoPrevious(size_t level, const Node& n, bool& done, std::string& error);
    /// Reads the parent of `n` (the page at path_ level `level` > 0) into `parent`, `at` the
    /// parent's entry for n, and bounds n by that entry. e4index when the entry does not
    /// point to n (a damaged tree).
    int loadParent(size_t level, Node& n, Node& parent, uint32_t& at, std::string& error);
    int overflow(size_t level, Node& n, uint32_t insertedAt, std::string& error);
    int underflow(size_t level, Node& n, std::string& error);
    /// Children first .. first+m-1 of q (near[at] .. near[at+m-1]) onto m - 1 pages.
    int repack(size_t level, Node& q, uint32_t first, uint32_t m, std::vector<Node>& near,
               uint32_t at, std::string& error);
    /// How many pages on each side of a low page a removal looks at to merge it away.
    static constexpr uint32_t kMergeReach = 4;
    int splitInto(size_t level, Node& parent, uint32_t at, Node& n, uint32_t cut,
                  std::string& error);
    int newRoot(Node& n, uint32_t cut, std::string& error);
    unsigned capacity(const Node& n) const;
    bool atTreeEdge(size_t level, bool leftEdge) const;

    mdx::MdxFile& file_;
    mdx::TagDef def_;
    std::shared_ptr<const expr::Expression> key_;
    std::shared_ptr<const expr::Expression> filter_;
    unsigned keyLen_ = 0;
    unsigned itemLen_ = 0;
    unsigned maxKeys_ = 0;
    /// Leading key bytes that name an entry's group: entries of one group arrive in record
    /// number order, each after the last (the whole key, as equal keys are kept in record
    /// order; less the record number when the key ends in STR(RECNO())).
    unsigned groupLen_ = 0;
    char keyType_ = 'C';
    std::vector<Level> path_;
    bool on_ = false;
    std::string curKey_;
    uint32_t curRecno_ = 0;
    mutable std::string scratch_;
    mutable uint64_t budget_ = 0;
    std::vector<char> leafItems_;  // insert()'s leaf entries, kept for their capacity
};

}  // namespace db

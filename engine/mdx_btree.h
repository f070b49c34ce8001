#pragma once
// One tag of a production index (the db::Tag4 handle): its key and FOR expressions and its
// B-tree in the .MDX file, with a cursor for moving in tag order.
//
// Order: entries (key, recno) are ordered by key (reversed for a descending tag), equal keys
// by record number, so every entry is distinct and can be found exactly.
// Tree invariants kept by insert/remove (see mdx_format.h for the page layout):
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
    Tag4(mdx::MdxFile& file, mdx::TagDef def, std::unique_ptr<expr::Expression> key,
         std::unique_ptr<expr::Expression> filter);

    const mdx::TagDef& def() const { return def_; }
    const std::string& name() const { return def_.name; }
    unsigned keyLen() const { return keyLen_; }
    unsigned itemLen() const { return itemLen_; }
    unsigned maxKeys() const { return maxKeys_; }
    char keyType() const { return keyType_; }
    bool descending() const { return def_.descending; }
    const expr::Expression& keyExpr() const { return *key_; }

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
    int descendTo(const char* key, unsigned len, bool prefixOnly, uint32_t recno,
                  std::string& error);
    int settle(std::string& error);  // after a descent: step off a leaf end, load the entry
    int loadCurrent(std::string& error);
    int insertInto(size_t level, const char* item, std::string& error);
    int removeAt(size_t level, std::string& error);

    mdx::MdxFile& file_;
    mdx::TagDef def_;
    std::unique_ptr<expr::Expression> key_;
    std::unique_ptr<expr::Expression> filter_;
    unsigned keyLen_ = 0;
    unsigned itemLen_ = 0;
    unsigned maxKeys_ = 0;
    char keyType_ = 'C';
    std::vector<Level> path_;
    bool on_ = false;
    std::string curKey_;
    uint32_t curRecno_ = 0;
    mutable std::string scratch_;
    mutable uint64_t budget_ = 0;
};

}  // namespace db

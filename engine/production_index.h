#pragma once
// The production index of one open table handle: the .MDX file and its tags, kept right by
// the table's update calls and moved through by the table's moves in tag order.
//
// Locking: the index lock is an OFD lock on one byte of the .MDX itself (kMdxLockByte, past
// any page), taken through this handle's own descriptor of the file. A change holds it for
// writing from beginUpdate() to endUpdate(); every read of pages (moves, seeks, positions)
// holds it for reading, so no reader ever sees a half-written page. Nothing else is waited
// for while it is held, and it is held only for one change, so it is always waited for (the
// context's lock attempts are for record and file locks, which users hold for long).

#include <memory>
#include <string>
#include <vector>

#include "engine/index_hooks.h"
#include "engine/mdx_btree.h"
#include "engine/mdx_file.h"

namespace db {

inline constexpr int64_t kMdxLockByte = mdx::kLockByte;

/// Field layout of a table as the expression compiler takes it.
std::vector<expr::FieldRef> fieldRefsOf(const Data4& d);

class ProductionIndex final : public TableIndex {
  public:
    ProductionIndex(Data4& d, std::unique_ptr<mdx::MdxFile> file);
    ~ProductionIndex() override;

    int beginUpdate() override;
    int applyAppend(long recno, const char* record) override;
    int applyChange(long recno, const char* oldRecord, const char* newRecord) override;
    int endUpdate() override;
    int beginRebuild() override;
    int rebuild() override;
    int top(Data4& d) override;
    int bottom(Data4& d) override;
    int skip(Data4& d, long n) override;

    mdx::MdxFile& file() { return *file_; }
    /// Seeks `text` in the selected tag (see D4SEEK). The caller has flushed.
    int seek(Data4& d, const std::string& text);
    /// Estimated place of d's current record in the selected tag, 0.0 .. 1.0 (1.0 at eof,
    /// 0.0 when the index cannot be read). Does not move.
    double position(Data4& d);
    /// Stands d on the entry at about `pos` (clamped to 0.0 .. 1.0) of the selected tag: 0, or
    /// r4eof for an empty tag, or an error code.
    int setPosition(Data4& d, double pos);
    /// Compares every tag with a fresh build from the table; one line per difference.
    int verify(std::vector<std::string>& problems);

  private:
    int lockShared();
    void unlockShared();
    /// Takes the index lock for writing (waits); 0 or the error code, set in the context.
    int lockForWriting();
    /// Re-reads the header state; e4index when a writer died half-way. Caller holds a lock.
    int refresh();
    /// lockShared() + refresh(); on failure the read lock is released again.
    int lockAndRefresh();
    /// Ends a cursor move of `t` whose result is `rc`: stands on its entry (0), goes to the
    /// end of file (r4eof / r4bof answer r4eof) or reports the error; releases the read lock.
    int finishMove(Data4& d, Tag4& t, int rc);
    int fail(int code);
    /// Places the tag's cursor at the current record of d; `exact` when the cursor stands on
    /// that record's own entry, else on the entry after where it would be. The entry is sought
    /// by the record's key, then by the entry the cursor last stood on for this record (the
    /// record changed under the index), then by the record as the file holds it now; e4index
    /// when the tag should list the record and has no entry for it. Caller holds the read lock.
    int placeAtCurrent(Data4& d, Tag4& t, bool& exact);
    /// Whether the record the cursor's entry names, read from the file, gives that entry
    /// (a record past the end counts as fitting: standOn reports it). The record read stays
    /// in fitRecord_ (fitRecno_ names it) for standOn to hand to the table.
    bool entryFitsRecord(Data4& d, Tag4& t);
    /// Stands d on the record of the cursor's entry and releases the read lock. Unless
    /// `fitChecked`, first checks the entry against the record: with the read lock held a
    /// difference is damage (every writer changes a record and its entries under the write
    /// lock; another program changed the record and left the index alone) and gives e4index.
    int standOn(Data4& d, Tag4& t, bool fitChecked = false);
    /// One entry on (next or prev) in the tag's order. e4index when the entry reached does not
    /// lie beyond the one left (a damaged tree: pages met twice, keys out of order), so every
    /// walk moves strictly on and ends.
    int step(Tag4& t, bool forward);
    /// e4index: record `recno` and tag `t` do not agree.
    int mismatch(Tag4& t, long recno);

    Data4& d_;
    std::unique_ptr<mdx::MdxFile> file_;
    std::string err_;
    std::string keyA_, keyB_;
    std::string fitKey_, stepKey_;
    std::vector<char> fitRecord_;
    long fitRecno_ = 0;  // the record fitRecord_ holds as read by entryFitsRecord, else 0
    int writeDepth_ = 0;
    bool sharedHeld_ = false;
    bool failed_ = false;
    bool rebuildHeld_ = false;  // beginRebuild() holds the lock until rebuild()
    long appended_ = 0;
};

}  // namespace db

#pragma once
// The seam between the table core and the production index. The table calls these hooks;
// the index code (.MDX) implements them. A table without a production index has a null
// index object and moves in record-number order.
#include <memory>

#include "engine/dbengine.h"

namespace db {

class Data4;

/// The production index of one open table handle, as the table core drives it. Every call
/// returns 0 or an error code (with the context's error text set).
///
/// Update protocol: for an append or a changed record the table calls beginUpdate() BEFORE
/// it writes the record bytes (and raises the count), then applyAppend / applyChange, then
/// endUpdate(). For an append the handle holds the append lock throughout; for a change it
/// holds the record's lock.
class TableIndex {
  public:
    virtual ~TableIndex() = default;

    virtual int beginUpdate() = 0;
    /// `record` is the new record, D4RECORD_WIDTH bytes, deleted flag first.
    virtual int applyAppend(long recno, const char* record) = 0;
    /// `oldRecord`: the bytes in the file just before the write (re-read under the record
    /// lock); `newRecord`: the bytes written. Delete and recall arrive here (byte 0 changes).
    virtual int applyChange(long recno, const char* oldRecord, const char* newRecord) = 0;
    virtual int endUpdate() = 0;

    /// Before D4PACK moves any record: from here until rebuild() the index is marked as being
    /// rebuilt (and held), so a pack killed in between leaves an index the next open refuses.
    virtual int beginRebuild() = 0;
    /// After D4PACK replaced the data file with only its live records (handle exclusive).
    virtual int rebuild() = 0;

    /// Moves in the order of the selected tag (d.selectedTag, never null here). They position
    /// the table with d.go(recno) / d.goEof() / d.setBof() and return what D4TOP, D4BOTTOM and
    /// D4SKIP return (0, r4eof, r4bof or an error). A pending change is flushed before.
    virtual int top(Data4& d) = 0;
    virtual int bottom(Data4& d) = 0;
    virtual int skip(Data4& d, long n) = 0;
};

/// Opens the production index of `d` (D4OPEN calls it when the header's production-index
/// flag is set and the context's autoOpen is on). Returns null with the context's error set
/// (70 when the .MDX is missing or damaged) on failure.
std::unique_ptr<TableIndex> openProductionIndex(Data4& d);

/// Creates (or replaces) the production index of `d` with the given tags (terminated by a
/// null name) and builds it from the records in the file; sets the header flag with
/// d.setProductionIndexFlag(true). Returns null with the context's error set on failure.
std::unique_ptr<TableIndex> createProductionIndex(Data4& d, const Tag4Info* tags);

}  // namespace db

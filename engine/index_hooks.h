#pragma once
// The seam between the table core and the production index. The table calls these hooks;
// the index implementation (the .MDX code) provides them. A table without a production
// index has a null index object and works in record-number order.
#include <memory>

#include "core/dbengine.h"

namespace db {

class Data4;

/// The production index of one open table handle, as the table core drives it.
/// Every hook returns 0 or a negative error code (with the context's error text set).
class ProductionIndex {
  public:
    virtual ~ProductionIndex() = default;

    /// After D4APPEND wrote the new record bytes and raised the header count. The handle holds
    /// the append lock (taken by D4APPEND). `record` is D4RECORD_WIDTH bytes.
    virtual int appended(Data4& d, long recno, const char* record) = 0;

    /// After a changed record was written (D4FLUSH, a move away from it, D4UNLOCK, D4CLOSE).
    /// The handle holds the record's lock. `oldRecord` are the bytes that were in the file
    /// just before the write (re-read under the lock), `newRecord` those now there.
    virtual int changed(Data4& d, long recno, const char* oldRecord, const char* newRecord) = 0;

    /// After D4PACK replaced the data file with only its live records (handle is exclusive):
    /// rebuild every tag from the records now in the file.
    virtual int packed(Data4& d) = 0;

    /// Writes whatever the index still holds in memory (D4FLUSH, D4UNLOCK, D4CLOSE).
    virtual int flush(Data4& d) = 0;

    /// Moves in tag order. Each returns the record number to stand on, 0 when the tag has no
    /// record in that direction, or a negative error code.
    virtual long top(Data4& d, Tag4& t) = 0;
    virtual long bottom(Data4& d, Tag4& t) = 0;
    /// From the current record (d.recno(), its bytes in d.record(), already flushed) `n` steps
    /// (n != 0) along the tag. Returns the record reached, or 0 when the walk ran off the end
    /// (n > 0) or the start (n < 0) of the tag.
    virtual long skip(Data4& d, Tag4& t, long n) = 0;
};

/// Opens the production index of `d` (D4OPEN calls it when the header's production-index
/// flag is set and the context's autoOpen is on). Returns null with the context's error set
/// (70 when the .MDX is missing or damaged) on failure.
std::unique_ptr<ProductionIndex> openProductionIndex(Data4& d);

/// Creates (or replaces) the production index of `d` with the given tags (terminated by a
/// null name) and builds it from the records in the file. Sets the header flag through
/// d.setProductionIndexFlag(true). Returns null with the context's error set on failure.
std::unique_ptr<ProductionIndex> createProductionIndex(Data4& d, const Tag4Info* tags);

}  // namespace db

#pragma once
// The copy of the dBase import: every live record of a source table becomes a new contact
// record, field by field as the mapping says, appended in one bulk write.

#include <functional>

#include "engine/dbengine.h"
#include "exchange/dbase_mapping.h"

namespace tv::exchange {

/// Copies every live record of `source` (record-number order, the last included; records
/// marked deleted are left out) behind the last record of `target`, which the caller holds
/// exclusively. Each new record starts blank; a mapped source field of type C fills its
/// contact field (cut to the field's width, control characters as blanks); into ISMEMO a
/// source field of type C or L gives "T" for T, t, Y or y and "F" otherwise; fields of
/// other types are not copied. `progress` gets the number copied before each record.
/// Returns 0 when every record was written and the header updated, else the engine's code
/// (the target then keeps its old record count). `copied` tells how many were written.
[[nodiscard]] int CopyDbaseRecords(db::Data4* target, db::Data4* source, const DbaseMapping& map,
                                   const std::function<void(long long)>& progress,
                                   long long& copied);

}  // namespace tv::exchange

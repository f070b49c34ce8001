// Production-index factories for a build without the index code: tables whose header asks
// for a production index cannot be opened with autoOpen on, and none can be created.
#include "engine/code4_impl.h"
#include "engine/index_hooks.h"
#include "engine/table.h"

namespace db {

std::unique_ptr<TableIndex> openProductionIndex(Data4& d) {
    setError(d.code(), r4noOpen, "production indexes are not supported by this build");
    return nullptr;
}

std::unique_ptr<TableIndex> createProductionIndex(Data4& d, const Tag4Info*) {
    setError(d.code(), e4create, "production indexes are not supported by this build");
    return nullptr;
}

}  // namespace db

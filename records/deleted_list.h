#pragma once
// The records marked deleted, as the Deleted Records dialog lists them: in the order of
// the DELETED_T tag (upper-case last name, then record number), at most 101 rows.

#include <vector>

#include "records/search_scan.h"

namespace tv {
class ContactStore;
}

namespace records {

inline constexpr int kMaxDeletedRows = 101;

struct DeletedListing {
    std::vector<SearchMatch> rows;
    bool capped = false;  // the 101st row was reached: more may follow
    int result = 0;       // the engine's code when the walk failed, else 0
};

/// Lists the deleted records of `store`'s table.
DeletedListing ListDeletedRecords(tv::ContactStore& store);

}  // namespace records

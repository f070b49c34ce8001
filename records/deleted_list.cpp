/*
 * A cursor restricted to deleted records is walked from its first entry, and each record becomes a
 * row until the walk ends, fails or reaches the limit.
 */
#include "records/deleted_list.h"

#include "core/contact_store.h"
#include "core/order_cursor.h"
#include "engine/dbengine.h"
#include "records/contact_texts.h"

namespace records {

DeletedListing ListDeletedRecords(tv::ContactStore& store) {
    DeletedListing out;
    tv::OrderCursor cursor(store, "DELETED_T", tv::OrderCursor::Records::Deleted);
    int rc = cursor.first();
    for (; rc == 0 && cursor.onRecord(); rc = cursor.next()) {
        SearchMatch m;
        m.recno = cursor.recno();
        tv::ContactRecord rec;
        // An unreadable record keeps its number but has no row text.
        m.readable = cursor.read(rec) == 0;
        if (m.readable)
            m.row = ResultRow(rec);
        out.rows.push_back(std::move(m));
        if (int(out.rows.size()) >= kMaxDeletedRows) {
            out.capped = true;
            return out;
        }
    }
    // Running off the end is the normal finish, not a failure.
    if (rc != 0 && rc != db::r4eof)
        out.result = rc;
    return out;
}

}  // namespace records

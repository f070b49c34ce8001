/*
 * Returns the previous changed state as 1 or 0; flag 0 also cancels a begun append and its pending
 * memos.
 */
#include "engine/dbengine.h"
#include "engine/table.h"

namespace db {

int D4CHANGED(Data4* d, int flag) {
    const int was = d->changed() ? 1 : 0;
    if (flag == 1) {
        d->markChanged();
    } else if (flag == 0) {
        d->changed_ = false;
        d->appending_ = false;
        d->forgetPendingMemos();
    }
    return was;
}

}  // namespace db

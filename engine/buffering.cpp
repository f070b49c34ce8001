// Read buffering switches. Buffered reads are used only while nobody else can write the
// table (exclusive open or whole-file lock), so they never hide another user's change.
#include "engine/block_prefetch.h"
#include "engine/code4_impl.h"
#include "engine/dbengine.h"
#include "engine/table.h"

namespace db {

int D4OPT_START(Code4& c4) {
    c4.impl().optActive = true;
    return 0;
}

int D4OPTIMIZE(Data4* d, int on) {
    d->optimize_ = on != 0;
    d->readAheadCount_ = 0;
    if (!d->optimize_) {
        d->ownBeforeBlockChange();
        d->prefetch_.reset();
        std::vector<char>().swap(d->readAhead_);
    }
    return 0;
}

int D4OPT_SUSPEND(Code4& c4) {
    c4.impl().optActive = false;
    for (auto& t : c4.impl().tables) {
        t->readAheadCount_ = 0;
    }
    return 0;
}

}  // namespace db

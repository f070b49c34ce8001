// The tag functions of the interface: finding and selecting tags, seeking, positions, and
// rebuilding the production index.

#include <cmath>
#include <cstring>
#include <string>

#include "engine/code4_impl.h"
#include "engine/dbengine.h"
#include "engine/production_index.h"
#include "engine/table.h"

namespace db {
namespace {

// Answers the tag calls by finding the handle's production index and passing the work on to it. A
// handle that is null, has no index or has one of another type gives null here, so the lookups
// answer null and the position calls count by record number instead. The selected tag lives in the
// handle and steers seeks and positions. Calls that search, place or rebuild flush the pending
// record change first, because the index and the file must agree before either is used.
ProductionIndex* indexOf(Data4* d) {
    return d && d->index ? dynamic_cast<ProductionIndex*>(d->index.get()) : nullptr;
}

// Trailing blanks count only in b, where they are cut, so "name_t  " matches a tag named NAME_T.
bool sameName(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    while (n > 0 && b[n - 1] == ' ') {
        --n;
    }
    if (a.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The error is set only when the context's errTagName is on; otherwise a missing tag is just a
// null result.
Tag4* D4TAG(Data4* d, const char* name) {
    ProductionIndex* idx = indexOf(d);
    if (idx && name) {
        for (auto& t : idx->file().tags()) {
            if (sameName(t->name(), name)) {
                return t.get();
            }
        }
    }
    if (d && d->code().errTagName) {
        setError(d->code(), e4tagName,
                 std::string("no tag named ") + (name ? name : "(null)") + " in the index of " +
                     d->path());
    }
    return nullptr;
}

void D4TAG_SELECT(Data4* d, Tag4* t) {
    if (d) {
        d->selectedTag = t;
        if (t) {
            // The table may have moved under another tag since this one was last used, so its old
            // place must not be relied on.
            t->cursorValid = false;
        }
    }
}

Tag4* D4TAG_SELECTED(Data4* d) {
    return d ? d->selectedTag : nullptr;
}

Tag4* D4TAG_NEXT(Data4* d, Tag4* t) {
    ProductionIndex* idx = indexOf(d);
    if (!idx) {
        return nullptr;
    }
    auto& tags = idx->file().tags();
    if (!t) {
        return tags.empty() ? nullptr : tags.front().get();
    }
    // Stopping one short keeps tags[i + 1] in range; the last tag, or one not in this list, gives
    // null.
    for (size_t i = 0; i + 1 < tags.size(); ++i) {
        if (tags[i].get() == t) {
            return tags[i + 1].get();
        }
    }
    return nullptr;
}

const char* T4ALIAS(const Tag4* t) {
    return t ? t->name().c_str() : "";
}
const char* T4EXPR(const Tag4* t) {
    return t ? t->def().key.c_str() : "";
}
const char* T4FILTER(const Tag4* t) {
    return t ? t->def().filter.c_str() : "";
}
int T4DESCENDING(const Tag4* t) {
    return t && t->descending() ? 1 : 0;
}

int D4SEEK(Data4* d, const char* text) {
    if (!d) {
        return e4parm;
    }
    ProductionIndex* idx = indexOf(d);
    if (!idx || !d->selectedTag) {
        return setError(d->code(), e4parm, "D4SEEK needs a selected tag");
    }
    int rc = d->flush();
    if (rc != 0) {
        return rc;
    }
    return idx->seek(*d, text ? text : "");
}

int I4CREATE(Data4* d, const char* filename, const Tag4Info* tags) {
    if (!d) {
        return e4parm;
    }
    if (filename && *filename) {
        return setError(d->code(), e4parm,
                        "only the production index beside the table can be created");
    }
    if (!tags || !tags->name) {
        return setError(d->code(), e4parm, "I4CREATE needs at least one tag");
    }
    int rc = d->flush();
    if (rc != 0) {
        return rc;
    }
    // The selected tag belongs to the old index, so it is cleared before the reset frees it. If
    // the build then fails, the handle is left without an index.
    d->selectedTag = nullptr;
    d->index.reset();
    d->index = createProductionIndex(*d, tags);
    return d->index ? 0 : d->code().errorCode != 0 ? d->code().errorCode : e4create;
}

double D4POSITION(Data4* d) {
    if (!d) {
        return 0;
    }
    if (d->selectedTag && indexOf(d)) {
        if (d->flush() != 0) {
            return 0;
        }
        return indexOf(d)->position(*d);
    }
    long count = d->recordCount();
    if (d->eof() || count < 1) {
        return count < 1 ? 0.0 : 1.0;
    }
    // Of 300 records, record 1 gives 0, record 150 gives 149/299 and record 300 gives 1.
    return count == 1 ? 0.0 : double(d->recno() - 1) / double(count - 1);
}

int D4POSITION_SET(Data4* d, double pos) {
    if (!d) {
        return e4parm;
    }
    int rc = d->flush();
    if (rc != 0) {
        return rc;
    }
    // NaN would pass through both comparisons of the clamp below; infinities also become 0 here,
    // so they lead to the start.
    if (!std::isfinite(pos)) {
        pos = 0;
    }
    pos = pos < 0 ? 0 : (pos > 1 ? 1 : pos);
    if (d->selectedTag && indexOf(d)) {
        return indexOf(d)->setPosition(*d, pos);
    }
    long count = d->recordCount();
    if (count < 1) {
        d->goEof();
        return r4eof;
    }
    // With 300 records, 0.5 gives 149.5, which rounds to 150 and so goes to record 151.
    return d->go(1 + std::lround(pos * double(count - 1)));
}

}  // namespace db

// RELATE4*: queries with an optional sort over one table.

#include "engine/relate.h"

#include <algorithm>

#include "engine/code4_impl.h"
#include "engine/dbengine.h"
#include "engine/production_index.h"
#include "engine/table.h"

namespace db {
namespace {

// The slot is emptied before compiling, so null or empty text simply removes the expression, and a
// failed compile leaves none instead of the old one. Clearing built forces a new RELATE4TOP before
// RELATE4SKIP works again.
int compileInto(Relate4* r, const char* text, std::unique_ptr<expr::Expression>& slot,
                bool logical) {
    slot.reset();
    r->built = false;
    if (!text || !*text) {
        return 0;
    }
    std::string err;
    auto e = expr::Expression::compile(text, fieldRefsOf(r->d), err);
    if (!e) {
        return setError(r->d.code(), e4expr, err);
    }
    if (logical && e->type() != expr::Type::Log) {
        return setError(r->d.code(), e4expr,
                        std::string("query \"") + text + "\" is not a logical expression");
    }
    slot = std::move(e);
    return 0;
}

bool matches(const Relate4& r) {
    return !r.query || r.query->isTrue(expr::Record{r.d.current(), r.d.recno()});
}

// Stands on matches[at], passing over records that no longer match, in direction `step`.
int standOnMatch(Relate4& r, long step) {
    // A negative result from go() ends the search with that error; a positive one is passed over
    // like a record that fails the query.
    while (r.at < r.matches.size()) {
        int rc = r.d.go(r.matches[r.at]);
        if (rc < 0) {
            return rc;
        }
        if (rc == 0 && matches(r)) {
            return 0;
        }
        // r.at is unsigned, so stepping back from 0 would wrap. Running off the front therefore
        // ends at end of file, as running off the back does.
        if (step < 0 && r.at == 0) {
            break;
        }
        // Only the sign of step counts: a skip of 5 that lands on a record no longer matching
        // tries the neighbours one by one. A step of 0 searches forward.
        r.at = size_t(long(r.at) + (step < 0 ? -1 : 1));
    }
    r.at = r.matches.size();
    r.d.goEof();
    return r4eof;
}

}  // namespace

Relate4* RELATE4INIT(Data4* d) {
    if (!d) {
        return nullptr;
    }
    auto r = std::make_shared<Relate4>(*d);
    // The table's list owns the relation; the raw pointer returned is good only while its entry
    // stays there.
    d->relations.push_back(r);
    return r.get();
}

int RELATE4QUERY_SET(Relate4* r, const char* expr) {
    return r ? compileInto(r, expr, r->query, true) : e4parm;
}

int RELATE4SORT_SET(Relate4* r, const char* expr) {
    return r ? compileInto(r, expr, r->sort, false) : e4parm;
}

int RELATE4TOP(Relate4* r) {
    if (!r) {
        return e4parm;
    }
    Data4& d = r->d;
    struct Hit {
        std::string key;
        long recno;
    };
    std::vector<Hit> hits;
    int rc = D4TOP(&d);
    while (rc == 0) {
        expr::Record rec{d.current(), d.recno()};
        if (!r->query || r->query->isTrue(rec)) {
            Hit h{std::string(), d.recno()};
            if (r->sort) {
                r->sort->appendKey(rec, h.key);
            }
            hits.push_back(std::move(h));
        }
        rc = D4SKIP(&d, 1);
    }
    // The walk ends normally on a positive code. An error returns before matches is touched, so an
    // earlier result list survives.
    if (rc < 0) {
        return rc;
    }
    if (r->sort) {
        std::stable_sort(hits.begin(), hits.end(),
                         [](const Hit& a, const Hit& b) { return a.key < b.key; });
    }
    r->matches.clear();
    for (const Hit& h : hits) {
        r->matches.push_back(h.recno);
    }
    r->built = true;
    r->at = 0;
    return standOnMatch(*r, 1);
}

int RELATE4SKIP(Relate4* r, long n) {
    if (!r) {
        return e4parm;
    }
    if (!r->built) {
        return setError(r->d.code(), e4parm, "RELATE4SKIP before RELATE4TOP");
    }
    // The position past the last match counts as a place: with 3 matches and at == 3, a skip of -1
    // gives target 2, the last match, while a skip of 1 from at == 2 gives 3 and ends at end of
    // file.
    long target = long(r->at) + n;
    if (target < 0 || target >= long(r->matches.size())) {
        r->at = r->matches.size();
        r->d.goEof();
        return r4eof;
    }
    r->at = size_t(target);
    return standOnMatch(*r, n);
}

int RELATE4UNLOCK(Relate4* r) {
    return r ? D4UNLOCK(&r->d) : e4parm;
}

int RELATE4FREE(Relate4* r, int closeFiles) {
    if (!r) {
        return e4parm;
    }
    // Erasing the list entry drops the list's ownership of r, so the table pointer is fetched
    // first for the close.
    Data4* d = &r->d;
    auto& list = d->relations;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::shared_ptr<Relate4>& p) { return p.get() == r; }),
               list.end());
    return closeFiles ? D4CLOSE(d) : 0;
}

}  // namespace db

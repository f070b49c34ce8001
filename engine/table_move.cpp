// Moving through a table: record-number order, or the selected tag's order.
#include "engine/dbengine.h"
#include "engine/table.h"

namespace db {

int D4TOP(Data4* d) {
    int rc = d->flush();
    if (rc != 0) {
        return rc;
    }
    if (d->selectedTag && d->index) {
        return d->index->top(*d);
    }
    if (d->recordCount() < 1) {
        d->goEof();
        return r4eof;
    }
    return d->go(1);
}

int D4BOTTOM(Data4* d) {
    int rc = d->flush();
    if (rc != 0) {
        return rc;
    }
    if (d->selectedTag && d->index) {
        return d->index->bottom(*d);
    }
    long n = d->recordCount();
    if (n < 1) {
        d->goEof();
        return r4eof;
    }
    return d->go(n);
}

int D4SKIP(Data4* d, long n) {
    int rc = d->flush();
    if (rc != 0) {
        return rc;
    }
    if (n == 0) {
        return 0;
    }
    if (d->selectedTag && d->index) {
        return d->index->skip(*d, n);
    }
    // The count is re-read from the header only when the move could pass the count this
    // handle knows (it grows when others append; moving inside it needs no look).
    long count = d->heldCount();
    long from = d->eof() ? d->recordCount() + 1 : d->recno();
    long target = from + n;
    if (target > count || d->eof()) {
        count = d->recordCount();
    }
    if (target < 1) {
        if (count < 1) {
            d->goEof();
            return r4bof;
        }
        rc = d->go(1);
        d->setBof();
        return rc != 0 ? rc : r4bof;
    }
    if (target > count) {
        d->goEof();
        return r4eof;
    }
    return d->go(target);
}

int D4GO(Data4* d, long recno) {
    return d->go(recno);
}

long D4RECNO(const Data4* d) {
    return d->recno();
}
int D4EOF(const Data4* d) {
    return d->eof() ? 1 : 0;
}
int D4BOF(const Data4* d) {
    return d->bof() ? 1 : 0;
}
int D4DELETED(const Data4* d) {
    return d->current()[0] == '*' ? 1 : 0;
}

long D4RECCOUNT(Data4* d) {
    return d->recordCount();
}
void D4RECCOUNT_SET(Data4* d, long count) {
    d->setHeldCount(count);
}

}  // namespace db

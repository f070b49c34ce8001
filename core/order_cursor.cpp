/*
 * Walks a table's records by moving the store's shared handle one step at a time and remembering
 * the record number reached. A move sets a TagGuard, makes its engine call and normally hands the
 * result to settle, which skips records of the wrong kind and then sets or clears recno_. next,
 * previous, read and fieldText first go through standOnCurrent, because other code may have moved
 * the handle since the last step.
 */
#include "core/order_cursor.h"

namespace tv {

// Selects the cursor's tag on the handle for one step and puts the handle's own selection
// back afterwards. Selecting a tag makes the engine find its place in that tag afresh, so
// the selection is left alone when it already is the cursor's tag.
struct OrderCursor::TagGuard {
    TagGuard(db::Data4* d, db::Tag4* tag) : d_(d), saved_(db::D4TAG_SELECTED(d)) {
        if (saved_ != tag)
            db::D4TAG_SELECT(d_, tag);
    }
    ~TagGuard() {
        if (db::D4TAG_SELECTED(d_) != saved_)
            db::D4TAG_SELECT(d_, saved_);
    }
    TagGuard(const TagGuard&) = delete;
    TagGuard& operator=(const TagGuard&) = delete;

  private:
    db::Data4* d_;
    db::Tag4* saved_;
};

OrderCursor::OrderCursor(TableStore& store, const std::string& tagName, Records which)
    : store_(store), which_(which) {
    db::Data4* d = store_.data();
    if (!d)
        return;
    if (tagName.empty()) {
        tag_ = db::D4TAG_SELECTED(d);
    } else {
        db::Code4& c4 = store_.code();
        const int saved = c4.errTagName;
        c4.errTagName = 0;  // an unknown name means record-number order, not an error
        tag_ = db::D4TAG(d, tagName.c_str());
        c4.errTagName = saved;
    }
    // At either end there is no record to come back to, so startRecno_ stays 0 and the destructor
    // leaves the handle alone.
    if (!db::D4EOF(d) && !db::D4BOF(d))
        startRecno_ = db::D4RECNO(d);
}

OrderCursor::~OrderCursor() {
    db::Data4* d = store_.data();
    if (d && startRecno_ > 0 && db::D4RECNO(d) != startRecno_) {
        (void)db::D4GO(d, startRecno_);
        store_.takeError();
    }
}

bool OrderCursor::wanted() const {
    const bool deleted = db::D4DELETED(store_.data()) != 0;
    return which_ == Records::Deleted ? deleted : !deleted;
}

// After a move in `direction` (+1, -1): on to the next wanted record that way, then the
// cursor's record is where the handle stands, or the walk ended.
int OrderCursor::settle(int rc, int direction) {
    db::Data4* d = store_.data();
    // The end tests come before wanted(), which needs a record to look at. In a live walk whose
    // order runs 4, 5, 6, 7 with 5 and 6 deleted, a skip from 4 lands on 5 and goes on to 7, which
    // becomes recno_.
    while (rc == 0 && !db::D4EOF(d) && !db::D4BOF(d) && !wanted())
        rc = db::D4SKIP(d, direction);
    if (rc == 0 && (db::D4EOF(d) || db::D4BOF(d)))
        rc = direction > 0 ? db::r4eof : db::r4bof;
    if (rc != 0) {
        recno_ = 0;
        if (rc < 0)
            store_.takeError();
        return rc;
    }
    recno_ = db::D4RECNO(d);
    return 0;
}

int OrderCursor::standOnCurrent() {
    db::Data4* d = store_.data();
    if (!d)
        return db::e4parm;
    if (recno_ <= 0)
        return db::r4eof;
    if (db::D4RECNO(d) == recno_ && !db::D4EOF(d) && !db::D4BOF(d))
        return 0;
    const int rc = db::D4GO(d, recno_);
    if (rc != 0) {
        recno_ = 0;
        store_.takeError();
    }
    return rc;
}

int OrderCursor::first() {
    db::Data4* d = store_.data();
    if (!d)
        return db::e4parm;
    TagGuard guard(d, tag_);
    return settle(db::D4TOP(d), +1);
}

int OrderCursor::last() {
    db::Data4* d = store_.data();
    if (!d)
        return db::e4parm;
    TagGuard guard(d, tag_);
    const int rc = db::D4BOTTOM(d);
    // settle passes a nonzero code through unchanged, so r4eof from D4BOTTOM becomes r4bof here,
    // the code for a backward walk's end.
    return settle(rc == db::r4eof ? db::r4bof : rc, -1);
}

int OrderCursor::next() {
    // Running off the end clears recno_, so a further call starts over at the first record; a loop
    // has to stop at the first nonzero result.
    if (!onRecord())
        return first();
    db::Data4* d = store_.data();
    // The handle returns to the cursor's record before the guard selects the tag, so that the skip
    // counts from that record and not from wherever other code left the handle.
    const int rc = standOnCurrent();
    if (rc != 0)
        return rc;
    TagGuard guard(d, tag_);
    return settle(db::D4SKIP(d, 1), +1);
}

int OrderCursor::previous() {
    if (!onRecord())
        return last();
    db::Data4* d = store_.data();
    const int rc = standOnCurrent();
    if (rc != 0)
        return rc;
    TagGuard guard(d, tag_);
    return settle(db::D4SKIP(d, -1), -1);
}

int OrderCursor::fromRecord(long recno) {
    db::Data4* d = store_.data();
    if (!d)
        return db::e4parm;
    TagGuard guard(d, tag_);
    int rc = db::D4GO(d, recno);
    if (rc != 0) {
        recno_ = 0;
        store_.takeError();
        return rc;
    }
    if (wanted()) {
        recno_ = recno;
        return 0;
    }
    return settle(db::D4SKIP(d, 1), +1);
}

int OrderCursor::seek(const char* key) {
    if (!tag_)
        return first();
    db::Data4* d = store_.data();
    if (!d)
        return db::e4parm;
    TagGuard guard(d, tag_);
    const int found = db::D4SEEK(d, key ? key : "");
    if (found != 0 && found != db::r4after) {
        recno_ = 0;
        if (found < 0)
            store_.takeError();
        return found;
    }
    // Read before settle moves the handle: a hit on deleted record 12 that settles on live record
    // 15 gives r4after, not 0.
    const bool passed = !wanted();
    const int rc = settle(0, +1);
    if (rc != 0)
        return rc;
    return found == db::r4after || passed ? db::r4after : 0;
}

int OrderCursor::read(ContactRecord& rec) {
    const int rc = standOnCurrent();
    if (rc != 0)
        return rc;
    ReadContactFields(store_.data(), rec);
    return 0;
}

std::string OrderCursor::fieldText(const char* name) {
    if (standOnCurrent() != 0)
        return {};
    db::Field4* f = db::D4FIELD(store_.data(), name);
    if (!f)
        return {};
    if (db::F4TYPE(f) == 'M') {
        const char* text = db::F4MEMO_STR(f);
        store_.takeError();
        return text ? std::string(text, db::F4MEMO_LEN(f)) : std::string();
    }
    // The text is copied, so the result outlives later moves of the handle.
    return std::string(db::F4STR(f), static_cast<std::size_t>(db::F4LEN(f)));
}

}  // namespace tv

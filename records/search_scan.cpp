#include "records/search_scan.h"

#include "core/contact_store.h"
#include "core/order_cursor.h"
#include "engine/dbengine.h"
#include "records/contact_texts.h"

namespace records {

SearchScan::SearchScan(tv::ContactStore& store, const QByteArray& keyword,
                       const SearchOptions& options)
    : store_(store),
      options_(options),
      matcher_(keyword, options.ignoreCase),
      text_(store.data()),
      memo_(store.data() ? db::D4FIELD(store.data(), "MEMO") : nullptr) {}

SearchScan::~SearchScan() {
    // A scan given up in its first pass puts the handle back where it stood.
    if (next_ > 0 && !cursor_ && startRecno_ > 0 && store_.data())
        (void)db::D4GO(store_.data(), startRecno_);
}

bool SearchScan::test() {
    if (text_.matches(matcher_))
        return true;
    if (!options_.includeNotes)
        return false;
    if (!memo_)
        return false;
    const char* note = db::F4MEMO_PTR(memo_);
    // A note that cannot be read matches nothing; the error is not the search's to report.
    const bool found = note && matcher_.matches(note, db::F4MEMO_LEN(memo_));
    if (store_.code().errorCode != 0)
        (void)store_.takeError();
    return found;
}

SearchScan::State SearchScan::finish(State s, int rc) {
    state_ = s;
    result_ = rc;
    return state_;
}

SearchScan::State SearchScan::step(int budget) {
    if (state_ != State::Running)
        return state_;
    if (!store_.data())
        return finish(State::Failed, db::e4parm);
    budget = std::max(budget, 1);
    return cursor_ ? orderStep(budget) : scanStep(budget);
}

SearchScan::State SearchScan::scanStep(int budget) {
    db::Data4* d = store_.data();
    if (next_ == 0) {
        startRecno_ = db::D4EOF(d) || db::D4BOF(d) ? 0 : db::D4RECNO(d);
        total_ = db::D4RECCOUNT(d);
        hit_.assign(static_cast<std::size_t>(total_) + 1, 0);
        next_ = 1;
    }
    // The end of the file is known before a record is tested: past the last record there
    // is nothing to match, not even for a keyword of blanks.
    for (int n = 0; n < budget && next_ <= total_; ++n, ++next_) {
        const int rc = db::D4GO(d, next_);
        if (rc != 0) {
            (void)store_.takeError();
            if (startRecno_ > 0)
                (void)db::D4GO(d, startRecno_);
            next_ = 0;
            return finish(State::Failed, rc);
        }
        ++passed_;
        if (!db::D4DELETED(d) && test()) {
            hit_[static_cast<std::size_t>(next_)] = 1;
            ++hits_;
        }
    }
    if (next_ <= total_)
        return state_;
    if (startRecno_ > 0)
        (void)db::D4GO(d, startRecno_);
    if (hits_ == 0)
        return finish(State::Done);
    // The second pass walks the sort order; it starts at the next step, so each record it
    // tests is one it has just read.
    cursor_ = std::make_unique<tv::OrderCursor>(store_);
    return state_;
}

SearchScan::State SearchScan::orderStep(int budget) {
    if (!ordering_) {
        ordering_ = true;
        const int rc = cursor_->first();
        if (rc == db::r4eof)
            return finish(State::Done);
        if (rc != 0)
            return finish(State::Failed, rc);
    }
    for (int n = 0; n < budget; ++n) {
        if (!cursor_->onRecord())
            return finish(State::Done);
        const long r = cursor_->recno();
        if (r >= 1 && r <= total_ && hit_[static_cast<std::size_t>(r)]) {
            ++met_;
            // Tested again: another user may have changed the record since the first pass.
            if (test()) {
                SearchMatch m;
                m.recno = r;
                tv::ContactRecord rec;
                m.readable = cursor_->read(rec) == 0;
                if (m.readable)
                    m.row = ResultRow(rec);
                matches_.push_back(std::move(m));
                if (options_.stopOnFirstMatch)
                    return finish(State::Done);
                if (int(matches_.size()) >= kMaxMatches)
                    return finish(State::Capped);
            }
            if (met_ == hits_)
                return finish(State::Done);
        }
        const int rc = cursor_->next();
        if (rc == db::r4eof)
            return finish(State::Done);
        if (rc != 0)
            return finish(State::Failed, rc);
    }
    return state_;
}

SearchScan::State SearchScan::run() {
    while (step(4096) == State::Running) {
    }
    return state_;
}

MarkOutcome MarkRecords(tv::ContactStore& store, const std::vector<long>& recnos, bool recall) {
    MarkOutcome out;
    for (std::size_t i = 0; i < recnos.size(); ++i) {
        // The probe comes first: a record another user is editing is left to them (their
        // save would otherwise be overwritten, or the write would wait for them).
        const int lock = store.LockRecord(recnos[i]);
        if (lock == db::r4locked) {
            out.held.push_back(i);
            continue;
        }
        const int rc = lock != 0 ? lock
                       : recall  ? store.RecallContact(recnos[i])
                                 : store.DeleteContact(recnos[i]);
        if (rc == 0) {
            out.changed.push_back(i);
        } else {
            (void)store.UnlockRecord();
            out.failed.push_back(i);
            if (!out.firstFailure)
                out.firstFailure = rc;
        }
    }
    return out;
}

}  // namespace records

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
      cursor_(std::make_unique<tv::OrderCursor>(store)) {}

SearchScan::~SearchScan() = default;

bool SearchScan::test() {
    if (text_.matches(matcher_))
        return true;
    if (!options_.includeNotes)
        return false;
    const std::string note = cursor_->fieldText("MEMO");
    return matcher_.matches(note.data(), note.size());
}

SearchScan::State SearchScan::step(int budget) {
    if (state_ != State::Running)
        return state_;
    int rc = 0;
    if (!started_) {
        started_ = true;
        rc = cursor_->first();
    }
    for (int n = 0; n < std::max(budget, 1); ++n) {
        // The end of the order is known before a record is tested: past the last record
        // there is nothing to match, not even for a keyword of blanks.
        if (rc != 0 || !cursor_->onRecord()) {
            if (rc == db::r4eof || rc == 0) {
                state_ = State::Done;
            } else {
                state_ = State::Failed;
                result_ = rc;
            }
            return state_;
        }
        if (test()) {
            SearchMatch m;
            m.recno = cursor_->recno();
            tv::ContactRecord rec;
            m.readable = cursor_->read(rec) == 0;
            if (m.readable)
                m.row = ResultRow(rec);
            matches_.push_back(std::move(m));
            if (options_.stopOnFirstMatch) {
                state_ = State::Done;
                return state_;
            }
            if (int(matches_.size()) >= kMaxMatches) {
                state_ = State::Capped;
                return state_;
            }
        }
        rc = cursor_->next();
        ++passed_;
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

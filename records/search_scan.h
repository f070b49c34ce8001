#pragma once
// The extended search without its dialog: it walks the current sort order from the top and
// collects the records whose stored text (and, with "Include Notes", whose note) holds the
// keyword, at most 100, or the first with "Stop on First Match". It runs in steps so the
// dialog can keep the program responsive and stop it between two records.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "records/keyword_match.h"

namespace tv {
class ContactStore;
class OrderCursor;
}  // namespace tv

namespace records {

inline constexpr int kMaxMatches = 100;

struct SearchOptions {
    bool stopOnFirstMatch = false;
    bool includeNotes = false;
    bool ignoreCase = true;
};

/// One match: its record and its result row (empty when the record could not be read).
struct SearchMatch {
    long recno = 0;
    QString row;
    bool readable = true;
};

class SearchScan {
  public:
    enum class State {
        Running,  // more records to test
        Done,     // end of the order, or the first match with "Stop on First Match"
        Capped,   // the 100th match: the rest is not looked at
        Failed,   // the engine failed to move (result() says why)
    };

    /// A search for `keyword` (Windows-1252 bytes, not empty) in `store`'s current sort
    /// order. `store` must keep its table open while the scan exists.
    SearchScan(tv::ContactStore& store, const QByteArray& keyword, const SearchOptions& options);
    ~SearchScan();
    SearchScan(const SearchScan&) = delete;
    SearchScan& operator=(const SearchScan&) = delete;

    /// Tests up to `budget` records (at least one) and returns the state.
    State step(int budget);
    /// Runs to the end (tests, the bench).
    State run();

    State state() const { return state_; }
    /// The engine's code when Failed, else 0.
    int result() const { return result_; }
    const std::vector<SearchMatch>& matches() const { return matches_; }
    /// Records the search has moved past so far.
    unsigned long passed() const { return passed_; }

  private:
    bool test();

    tv::ContactStore& store_;
    SearchOptions options_;
    KeywordMatcher matcher_;
    RecordText text_;
    std::unique_ptr<tv::OrderCursor> cursor_;
    std::vector<SearchMatch> matches_;
    unsigned long passed_ = 0;
    bool started_ = false;
    State state_ = State::Running;
    int result_ = 0;
};

/// The matches' records, deleted in turn: a record another user holds keeps its entry
/// (`held` gets its index), the others are marked deleted. Used by Delete in the search and,
/// with `recall`, by UnDelete of the deleted records. Returns the indexes of the entries
/// that were changed, and in `failed` the first engine code of a change that failed for
/// another reason (0 when none).
struct MarkOutcome {
    std::vector<std::size_t> changed;  // in the order given
    std::vector<std::size_t> held;     // locked by another user: kept
    std::vector<std::size_t> failed;   // the write failed: kept
    int firstFailure = 0;
};
MarkOutcome MarkRecords(tv::ContactStore& store, const std::vector<long>& recnos, bool recall);

}  // namespace records

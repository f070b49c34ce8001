#pragma once
// The extended search without its dialog: it collects the records whose stored text (and,
// with "Include Notes", whose note) holds the keyword, in the current sort order, at most
// 100, or the first with "Stop on First Match". It runs in steps so the dialog can keep the
// program responsive and stop it between two records.
//
// It works in two passes. The first reads every record in file order (one read each, the
// cheapest way through a shared file) and notes the live records that match. When some
// did, the second walks the sort order and lists the noted records as it meets them, each
// tested again on the record as it reads now, until it has met them all or the list is
// full. A keyword that no record holds (the usual outcome of a search) costs one pass.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "records/keyword_match.h"

namespace db {
class Field4;
}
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
    /// Records the first pass has read so far.
    unsigned long passed() const { return passed_; }

  private:
    bool test();
    State scanStep(int budget);
    State orderStep(int budget);
    State finish(State s, int rc = 0);

    tv::ContactStore& store_;
    SearchOptions options_;
    KeywordMatcher matcher_;
    RecordText text_;
    db::Field4* memo_;                         // the note's field, null when the table has none
    std::unique_ptr<tv::OrderCursor> cursor_;  // the second pass
    std::vector<SearchMatch> matches_;
    std::vector<char> hit_;   // by record number: matched in the first pass
    unsigned long hits_ = 0;  // records noted in the first pass
    unsigned long met_ = 0;   // noted records the second pass has met
    long next_ = 0;           // the first pass's next record; 0 before it started
    long total_ = 0;          // records in the file when the first pass started
    long startRecno_ = 0;     // where the handle stood before the first pass
    bool ordering_ = false;   // the second pass has read its first record
    unsigned long passed_ = 0;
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

#pragma once
// The calls the log viewer lists, newest first, with their totals: every call, or the calls
// of a period (CCYYMMDD start and end, both included) whose last name is a given one. No
// widgets: the viewer shows it, the call log report prints it.
//
// A listing reads the log in pieces: start() reads the first calls (enough for the first
// page) and fetch() reads on from where the last piece ended, so a large log shows at once
// and the rest follows. The period is walked on the DATE_T tag (seek to the end date, read
// back to the start date); a name is matched here, never put into an expression. When the
// tags' positions say the name's calls are fewer than the period's, they are read on NAME_T
// instead and sorted newest first (such a listing is complete at once).

#include <QString>
#include <cstddef>
#include <string>
#include <vector>

#include "calllog/connect_time.h"

namespace tv {

class CallLogStore;

/// One listed call: the fields the viewer's line and the report line are made of, as the
/// file holds them (Windows-1252), trailing blanks cut.
struct ListedCall {
    long recno = 0;
    std::string date;  // CCYYMMDD
    std::string time;  // HH:MM:SS
    std::string lastName, firstName, phone, company;
    std::string connect;  // connect time text ("" or not recorded when it starts otherwise)
};

/// What to list. Empty `start` and `end` with an empty name: every call.
struct LogQuery {
    std::string start;  // CCYYMMDD, "" for the full list
    std::string end;    // CCYYMMDD, "" for the full list
    std::string name;   // last name, upper case (a-z only changed), "" for every name
    bool isQuery() const { return !start.empty() || !end.empty(); }
};

/// `text` with a-z upper-cased and nothing else changed (the log's names are bytes of its
/// code page; letters beyond ASCII are compared as they stand, as the original did).
std::string UpperAscii(std::string text);

/// The line of a call in the viewer's list: date "MM/DD/CCYY", time, "last first", phone,
/// company and the entry's record number, separated by TAB; in a query list a call without
/// a recorded connect time gets "Not Recorded" right after the number.
QString CallLine(const ListedCall& call, bool queryList);

/// The record number a call line ends with (the number at the start of its last
/// TAB-separated field), 0 when there is none.
long RecnoOfLine(const QString& line);

/// The date of a CCYYMMDD text as "MM/DD/CCYY" ("" for an empty date).
std::string DisplayDate(const std::string& date);

class CallListing {
  public:
    /// A listing over `store`'s open log (not owned; must outlive the listing).
    explicit CallListing(CallLogStore& store) : store_(store) {}

    /// Starts listing `query` afresh (the old list and totals are cleared) and reads the
    /// first `firstPiece` calls. Returns 0, or the code of a listing that cannot run (no
    /// log open, a bad date, an engine failure): then nothing is listed and errorText()
    /// says why.
    [[nodiscard]] int start(const LogQuery& query, std::size_t firstPiece = 100);
    /// Reads on: at most `visits` more entries of the period (listed or not). Returns 0 or
    /// the engine's code: the listing then lists nothing, is complete() and errorText()
    /// says why.
    [[nodiscard]] int fetch(std::size_t visits);
    /// Reads the rest. Returns 0 or the engine's code.
    [[nodiscard]] int fetchAll();
    /// Whether every call of the query has been read.
    bool complete() const { return complete_; }

    const std::vector<ListedCall>& calls() const { return calls_; }
    const LogQuery& query() const { return query_; }
    /// Totals of the calls listed so far; `logged` is the file's record count.
    const CallTotals& totals() const { return totals_; }
    /// The earliest and the latest listed call's date (CCYYMMDD), "" when none is listed.
    std::string periodStart() const { return calls_.empty() ? std::string() : calls_.back().date; }
    std::string periodEnd() const { return calls_.empty() ? std::string() : calls_.front().date; }

    /// Deletes the call of `row` in the log (only marked: it leaves every tag). Returns 0,
    /// or the code (errorText() says why). The row stays listed until dropRow.
    [[nodiscard]] int deleteInLog(std::size_t row);
    /// Removes `row` from the list; the totals stay as they were.
    void dropRow(std::size_t row);
    /// Forgets every listed call and the totals (after a flush).
    void clear();

    const std::string& errorText() const { return errorText_; }

  private:
    /// Reads on in DATE_T order from where the walk stands: at most `visits` entries looked
    /// at and `listLimit` listed; the period's start ends the walk. 0, or engineFailed.
    int read(std::size_t visits, std::size_t listLimit);
    /// Lists the name's calls of the period from NAME_T, newest first; the listing is then
    /// complete. 0, or engineFailed.
    int readByName();
    /// True when a name query walks fewer entries on NAME_T than on the period in DATE_T.
    bool nameIsShorter();
    /// The share of the log (0-1) between the seek positions of `from` and `to` in `tag`.
    double span(const char* tag, const std::string& from, const std::string& to);
    /// The query's name as NAME_T keys it: padded to the field's width.
    std::string nameKey() const;
    /// failed() with the engine's text for `code` (cleared from the context).
    int engineFailed(int code);
    /// Stands the handle on the next entry to read (the first one at the start); the
    /// engine's answer of the move.
    int resume();
    /// Empties the listing, keeps `why` as errorText and returns `code`.
    int failed(int code, const std::string& why);

    CallLogStore& store_;
    LogQuery query_;
    std::vector<ListedCall> calls_;
    CallTotals totals_;
    bool complete_ = true;
    bool started_ = false;  // the walk has begun (lastKey_ names where it stands)
    std::string lastKey_;   // DATE_T key (date + time) of the last entry read
    long lastRecno_ = 0;    // and its record number
    std::string errorText_;
};

}  // namespace tv

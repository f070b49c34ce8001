#pragma once
// The test of the extended search: does a keyword occur in a record's stored text or in
// its note? The record text is every field from the first to the last at its stored width,
// blanks included, in file order, straight from the engine's record buffer; memo fields
// are left out (their bytes are a block number, not text). With ignore-case, ASCII A-Z
// fold to a-z on both sides; nothing stored is changed.

#include <QByteArray>
#include <cstddef>
#include <utility>
#include <vector>

namespace db {
class Data4;
}

namespace records {

class KeywordMatcher {
  public:
    /// `keyword`: Windows-1252 bytes, not empty.
    KeywordMatcher(const QByteArray& keyword, bool ignoreCase);

    /// Whether the keyword occurs in the `length` bytes at `text`.
    bool matches(const char* text, std::size_t length);

  private:
    QByteArray keyword_;  // folded when case is ignored
    bool ignoreCase_;
};

/// Where the searched text of a table's record lies in its record buffer: the runs of
/// consecutive non-memo fields, as (offset, length) from the buffer's start.
class RecordText {
  public:
    explicit RecordText(db::Data4* data);

    /// Whether `m` finds its keyword in the current record of the table.
    bool matches(KeywordMatcher& m);

  private:
    db::Data4* data_;
    std::vector<std::pair<std::size_t, std::size_t>> runs_;
    std::vector<char> joined_;  // reused when memo fields split the text
};

}  // namespace records

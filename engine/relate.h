#pragma once
// A query over one table (the db::Relate4 handle): the records for which a dBase expression
// is true, in the order of a sort expression.
//
// The records read are those of the table's selected order at RELATE4TOP: the selected tag
// (so its FOR filter applies, e.g. ".NOT. DELETED()"), or every record in record-number
// order when no tag is selected. With a sort expression the matches are ordered by its value
// (equal values keep the order they were read in). Each move reads the record again and
// passes over one that no longer matches (another user may have changed it).

#include <memory>
#include <string>
#include <vector>

#include "engine/expression.h"

namespace db {

class Data4;

class Relate4 {
  public:
    explicit Relate4(Data4& d) : d(d) {}
    Data4& d;
    std::unique_ptr<expr::Expression> query;
    std::unique_ptr<expr::Expression> sort;
    // Invariant: matches and at mean something only while built (RELATE4TOP sets it; a new
    // query or sort clears it); at == matches.size() stands past the last match.
    std::vector<long> matches;  // record numbers in result order, made by RELATE4TOP
    size_t at = 0;              // index into matches of the current record
    bool built = false;
};

}  // namespace db

/*
 * Searches the current record's bytes for a keyword without copying them unless memo fields split
 * the text. RecordText works out once, from the table's field layout, which stretches of the
 * buffer are text, and hands them to a KeywordMatcher for each record tested. The matcher folds
 * its keyword in advance, so a search that ignores case folds only the text side while comparing.
 */
#include "records/keyword_match.h"

#include <string.h>
#include <cstring>

#include "engine/dbengine.h"

namespace records {

namespace {

inline char foldAscii(char c) {
    const auto u = static_cast<unsigned char>(c);
    // The cast wraps codes below 'A' to large values ('@' gives 255), so one comparison tests both
    // ends of the range.
    return static_cast<unsigned char>(u - 'A') < 26 ? static_cast<char>(u + 0x20) : c;
}

}  // namespace

KeywordMatcher::KeywordMatcher(const QByteArray& keyword, bool ignoreCase)
    : keyword_(keyword), ignoreCase_(ignoreCase) {
    if (ignoreCase_)
        for (char& c : keyword_)
            c = foldAscii(c);
}

bool KeywordMatcher::matches(const char* text, std::size_t length) {
    const auto k = static_cast<std::size_t>(keyword_.size());
    // The length test also keeps the subtraction that sets `end` below from going under the start
    // of the text.
    if (k == 0 || length < k)
        return false;
    const char* key = keyword_.constData();
    if (!ignoreCase_)
        return ::memmem(text, length, key, k) != nullptr;
    // Candidates are where the keyword's first letter stands in either case (memchr is the
    // fastest scan the C library has); each is then compared folded.
    const char first = key[0];
    const char other = first >= 'a' && first <= 'z' ? static_cast<char>(first - 0x20) : first;
    // For 10 bytes of text and a keyword of 3, the last possible start is offset 7 and `end` is
    // offset 8.
    const char* end = text + length - k + 1;  // a match starts before this
    auto fits = [&](const char* at) {
        for (std::size_t i = 1; i < k; ++i)
            if (foldAscii(at[i]) != key[i])
                return false;
        return true;
    };
    const char* lo = static_cast<const char*>(std::memchr(text, first, std::size_t(end - text)));
    // A first character without a second case, such as a digit, gets no second scan, which would
    // only test the same places again.
    const char* up =
        other == first
            ? nullptr
            : static_cast<const char*>(std::memchr(text, other, std::size_t(end - text)));
    while (lo || up) {
        // The leftmost candidate is tested first and only its own scan moves on, so neither scan
        // goes over the same bytes twice.
        const bool takeLo = lo && (!up || lo < up);
        const char* at = takeLo ? lo : up;
        if (fits(at))
            return true;
        const char* from = at + 1;
        const auto left = std::size_t(end - from);
        if (takeLo)
            lo = left ? static_cast<const char*>(std::memchr(from, first, left)) : nullptr;
        else
            up = left ? static_cast<const char*>(std::memchr(from, other, left)) : nullptr;
    }
    return false;
}

RecordText::RecordText(db::Data4* data) : data_(data) {
    if (!data_)
        return;
    const char* base = db::D4RECORD(data_);
    const int n = db::D4NUM_FIELDS(data_);
    for (int j = 1; j <= n; ++j) {
        db::Field4* f = db::D4FIELD_J(data_, j);
        if (!f || db::F4TYPE(f) == 'M')
            continue;
        const auto at = static_cast<std::size_t>(db::F4PTR(f) - base);
        const auto len = static_cast<std::size_t>(db::F4LEN(f));
        // Fields that touch are merged: 10 bytes at offset 1 and 20 at offset 11 become the run
        // (1, 30). A memo field leaves a gap, and the next field starts a new run.
        if (!runs_.empty() && runs_.back().first + runs_.back().second == at)
            runs_.back().second += len;
        else
            runs_.emplace_back(at, len);
    }
}

bool RecordText::matches(KeywordMatcher& m) {
    if (runs_.empty())
        return false;
    // Only offsets are kept between calls; the buffer's address is fetched anew for each test.
    const char* base = db::D4RECORD(data_);
    if (runs_.size() == 1)
        return m.matches(base + runs_[0].first, runs_[0].second);
    // Joining the runs lets a keyword match across the place where a memo field was left out.
    // clear() keeps the vector's capacity for the next record.
    joined_.clear();
    for (auto [at, len] : runs_)
        joined_.insert(joined_.end(), base + at, base + at + len);
    return m.matches(joined_.data(), joined_.size());
}

}  // namespace records

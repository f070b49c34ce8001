#include "records/keyword_match.h"

#include <string.h>
#include <cstring>

#include "engine/dbengine.h"

namespace records {

namespace {

inline char foldAscii(char c) {
    const auto u = static_cast<unsigned char>(c);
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
    if (keyword_.isEmpty() || length < std::size_t(keyword_.size()))
        return false;
    if (ignoreCase_) {
        folded_.resize(length);
        char* out = folded_.data();
        for (std::size_t i = 0; i < length; ++i)
            out[i] = foldAscii(text[i]);
        text = out;
    }
    return ::memmem(text, length, keyword_.constData(), std::size_t(keyword_.size())) != nullptr;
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
        if (!runs_.empty() && runs_.back().first + runs_.back().second == at)
            runs_.back().second += len;
        else
            runs_.emplace_back(at, len);
    }
}

bool RecordText::matches(KeywordMatcher& m) {
    if (runs_.empty())
        return false;
    const char* base = db::D4RECORD(data_);
    if (runs_.size() == 1)
        return m.matches(base + runs_[0].first, runs_[0].second);
    joined_.clear();
    for (auto [at, len] : runs_)
        joined_.insert(joined_.end(), base + at, base + at + len);
    return m.matches(joined_.data(), joined_.size());
}

}  // namespace records

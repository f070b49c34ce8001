/*
 * Keeps one entry for each importable contact field and joins it to a source field by name.
 * ForTable() fixes the entries and their order; assign() and remove() change only the source name,
 * so an index stays valid for the life of the mapping.
 */
#include "exchange/dbase_mapping.h"

#include <cstring>

namespace tv::exchange {

DbaseMapping DbaseMapping::ForTable(db::Data4* target, const std::array<QString, 21>& captions) {
    DbaseMapping m;
    const int n = target ? db::D4NUM_FIELDS(target) : 0;
    // Engine fields count from 1; a null table gives no entries.
    for (int j = 1; j <= n; ++j) {
        const char* name = db::F4NAME(db::D4FIELD_J(target, j));
        for (const DbaseTarget& t : kDbaseTargets) {
            if (std::strcmp(t.field, name) != 0)
                continue;
            Entry e;
            e.field = name;
            // Captions are numbered from 1 as well: LNAME has 2 and reads captions[1].
            if (t.captionField > 0)
                e.caption = captions[size_t(t.captionField - 1)];
            m.entries_.push_back(e);
        }
    }
    return m;
}

QString DbaseMapping::text(size_t i) const {
    const Entry& e = entries_.at(i);
    QString t = QString::fromLatin1(e.field.c_str());
    // An empty caption still gets its brackets, as in "CITY ()"; only ISMEMO goes without.
    if (!e.caption.isEmpty() || e.field != "ISMEMO")
        t += QStringLiteral(" (") + e.caption + QLatin1Char(')');
    if (!e.source.empty())
        t += QLatin1Char('=') + QString::fromLatin1(e.source.c_str());
    return t;
}

void DbaseMapping::assign(size_t i, const std::string& source) {
    // at() throws on an index outside the list.
    entries_.at(i).source = source;
}

void DbaseMapping::remove(size_t i) {
    entries_.at(i).source.clear();
}

bool DbaseMapping::any() const {
    for (const Entry& e : entries_)
        if (!e.source.empty())
            return true;
    return false;
}

std::vector<std::string> SourceFields(db::Data4* source) {
    std::vector<std::string> out;
    const int n = source ? db::D4NUM_FIELDS(source) : 0;
    for (int j = 1; j <= n; ++j)
        out.emplace_back(db::F4NAME(db::D4FIELD_J(source, j)));
    return out;
}

}  // namespace tv::exchange

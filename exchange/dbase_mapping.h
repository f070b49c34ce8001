#pragma once
// The field mapping of the dBase import: which field of the source file fills which field
// of the contact file. The assignments are kept apart from the texts the dialog shows, so a
// caption holding "=" cannot change them.

#include <QString>
#include <array>
#include <string>
#include <vector>

#include "engine/dbengine.h"

namespace tv::exchange {

/// A contact field the dBase import can fill, and the numbered field whose caption it shows
/// (0: none, the field's name alone).
struct DbaseTarget {
    const char* field;
    int captionField;
};

/// The contact fields offered, in file order (every field but MEMO).
inline constexpr DbaseTarget kDbaseTargets[] = {
    {"LNAME", 2},  {"COMPANY", 4}, {"ADDRESS", 5}, {"CITY", 7},    {"STATE", 8},  {"ZIP", 9},
    {"PHONE", 10}, {"HOMEPH", 14}, {"EXT", 13},    {"FAX", 17},    {"TITLE", 1},  {"DEPART", 18},
    {"LOCAL", 19}, {"FNAME", 3},   {"PREFIX", 15}, {"SUFFIX", 16}, {"ISMEMO", 0}, {"ADDRES2", 6},
};

class DbaseMapping {
  public:
    struct Entry {
        std::string field;   // contact field name
        QString caption;     // the user's caption of its numbered field ("" for ISMEMO)
        std::string source;  // the source field assigned, "" when none
    };

    /// The entries for `target`'s fields (those of kDbaseTargets it has, in its field order),
    /// with captions from `captions` (numbered fields 1-21 at index 0-20).
    static DbaseMapping ForTable(db::Data4* target, const std::array<QString, 21>& captions);

    const std::vector<Entry>& entries() const { return entries_; }
    /// The text of entry `i` in the list: "LNAME (Last Name)", "ISMEMO", then "=" and the
    /// source field when one is assigned.
    QString text(size_t i) const;
    /// Assigns source field `source` to entry `i` (replacing an earlier one).
    void assign(size_t i, const std::string& source);
    /// Removes the assignment of entry `i`.
    void remove(size_t i);
    /// True when at least one entry has a source field.
    bool any() const;

  private:
    std::vector<Entry> entries_;
};

/// The names of every field of `source`, in file order, the last included.
std::vector<std::string> SourceFields(db::Data4* source);

}  // namespace tv::exchange

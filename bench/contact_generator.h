#pragma once
// Realistic generated contacts in the contact file's 19-field layout, for benchmarks and for
// making large contact files (make_contacts FILE N). Deterministic: contact i is always the same.
// The layout is the program's own (core/contact_schema.h, tv::ContactFields()).
#include <array>
#include <cstdint>
#include <string>

#include "core/contact_schema.h"
#include "engine/dbengine.h"

namespace bench {

inline constexpr int kContactFieldCount = tv::kContactFieldCount;

/// One contact: the texts of the 19 fields in layout order (MEMO is the memo text, usually "").
struct Contact {
    std::array<std::string, kContactFieldCount> field;
};

/// Fills `out` with contact number `i` (names, addresses and numbers from fixed lists and a
/// hash of i, so values repeat the way real lists do).
void generateContact(uint64_t i, Contact& out);

/// The field handles of an open table in the contact layout, to fill its record buffer.
class ContactRecord {
  public:
    explicit ContactRecord(db::Data4* d);
    /// Blanks the record buffer and assigns every field of `c` but the memo.
    void assign(const Contact& c);

  private:
    db::Data4* d_;
    db::Field4* f_[kContactFieldCount];
};

/// Creates `path` (replacing it) and fills it with contacts 0..n-1 through the engine's bulk
/// writer. Returns 0, or the engine's error code with `err` set.
int writeContactFile(const std::string& path, long n, std::string& err);

/// Builds the contact file's production index (its seven tags) on the table at `path`.
/// Returns 0, or the engine's error code with `err` set.
int buildContactTags(const std::string& path, std::string& err);

}  // namespace bench

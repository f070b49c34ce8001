#pragma once
// Reads the record a contact table's handle stands on into a ContactRecord, with the
// same texts ReadContactFields gives (trailing blanks cut, each member cut to its
// capacity, HOMEPREFIX and HOMESUFFIX untouched), but with the field handles found once:
// an export reads a million records and must not look every field up by name each time.

#include <array>

#include "core/contact_record.h"
#include "core/contact_schema.h"
#include "engine/dbengine.h"

namespace tv::exchange {

class ContactRowReader {
  public:
    /// Finds the fields of `data` (an open contact table) once.
    explicit ContactRowReader(db::Data4* data);
    /// Fills `rec` from the current record buffer.
    void read(ContactRecord& rec) const;

  private:
    std::array<db::Field4*, kContactFieldCount> fields_{};
};

}  // namespace tv::exchange

#pragma once
// vCard files in and out of a contact file.

#include <functional>
#include <string>

#include "engine/dbengine.h"
#include "exchange/delimited_import.h"
#include "exchange/vcard_contact.h"

namespace tv::exchange {

/// Fills `c` with the next contact to write; false when there is none left.
using NextCard = std::function<bool(VCardContact& c)>;

/// Appends one record per card of the vCard file at `path` to `data` (an open contact
/// file), each with its note. Values are turned into Windows-1252 ("?" for characters it
/// lacks, counted in `totals`), control characters into blanks, and cut to the field widths;
/// the case rules do not apply. ISMEMO is "T" for a note of two or more characters. A card
/// that fills no field and has no note is skipped. Returns 0; db::e4open when the file
/// cannot be read (nothing appended); else the engine's code of the append that failed
/// (`totals.records` tells how many were appended before it).
[[nodiscard]] int ImportVCardFile(db::Data4* data, const std::string& path, ImportTotals& totals);

/// Writes one vCard 3.0 card per contact of `next` to `path` (UTF-8, CRLF). `progress` gets
/// the count, from 1, before each card. Returns 0; db::e4create when the file cannot be
/// created; db::e4write when a write failed. `count` gets the cards written.
[[nodiscard]] int ExportVCardFile(const std::string& path, const NextCard& next,
                                  const std::function<void(long long)>& progress, long long& count);

/// The card's text of a field value in Windows-1252 (`bytes`, trailing blanks cut).
std::string CardText(std::string_view bytes);

}  // namespace tv::exchange

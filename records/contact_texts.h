#pragma once
// Texts built from one contact: the result row of the extended search and of the deleted
// records list, the clipboard copy, and the header of the notes dialog. The contact's
// texts are Windows-1252 bytes; the results are text to show.

#include <QString>

#include "core/contact_record.h"

namespace records {

/// Last name; ", " and the first name when there is one; a tab when that name part is
/// not empty; then the company, a tab and the business phone.
QString ResultRow(const tv::ContactRecord& rec);

/// The contact as clipboard text, LF line ends, each field only when it has at least 2
/// characters: "First Last\nTitle\nCompany\nDepartment\nLocation\nAddress 1\nAddress 2\n
/// City,State\nZip\nPhone Buss: ..\nPhone Ext: ..\nPhone Res: ..\nFax: ..\n".
QString ClipboardText(const tv::ContactRecord& rec);

/// Whose note the notes dialog shows: first name, a blank, last name, line feed, company,
/// line feed, business phone.
QString NoteOwnerText(const tv::ContactRecord& rec);

/// A member as text.
QString Text(const char* member);

}  // namespace records

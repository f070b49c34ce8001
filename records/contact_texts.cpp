/*
 * Contact fields are decoded from code page bytes and joined into display strings. Each builder
 * has its own rule for empty fields: the result row drops name separators, the clipboard text
 * drops whole entries, and the note header keeps its layout.
 */
#include "records/contact_texts.h"

#include <cstring>

#include "platform/ansi_text.h"

namespace records {

QString Text(const char* member) {
    // The member must be NUL-terminated, as its length comes from strlen.
    return ansi::Decode(member, static_cast<qsizetype>(std::strlen(member)));
}

QString ResultRow(const tv::ContactRecord& r) {
    QString row = Text(r.LNAME);
    if (r.FNAME[0])
        row += QStringLiteral(", ") + Text(r.FNAME);
    // Without a name the row starts directly with the company, with no leading tab.
    if (!row.isEmpty())
        row += u'\t';
    row += Text(r.COMPANY) + u'\t' + Text(r.PHONE);
    return row;
}

QString ClipboardText(const tv::ContactRecord& r) {
    QString out;
    auto take = [&out](const char* member, const char* before, const char* after) {
        // A skipped field takes its label and separator with it: PHONE "5550100" gives "Phone
        // Buss: 5550100" and a line feed, "5" gives nothing.
        if (std::strlen(member) < 2)
            return;
        out += QString::fromLatin1(before) + Text(member) + QString::fromLatin1(after);
    };
    take(r.FNAME, "", " ");
    take(r.LNAME, "", "\n");
    take(r.TITLE, "", "\n");
    take(r.COMPANY, "", "\n");
    take(r.DEPART, "", "\n");
    take(r.LOCAL, "", "\n");
    take(r.ADDRESS, "", "\n");
    take(r.ADDRES2, "", "\n");
    take(r.CITY, "", ",");
    take(r.STATE, "", "\n");
    take(r.ZIP, "", "\n");
    take(r.PHONE, "Phone Buss: ", "\n");
    take(r.EXT, "Phone Ext: ", "\n");
    take(r.HOMEPH, "Phone Res: ", "\n");
    take(r.FAX, "Fax: ", "\n");
    return out;
}

QString NoteOwnerText(const tv::ContactRecord& r) {
    return Text(r.FNAME) + u' ' + Text(r.LNAME) + u'\n' + Text(r.COMPANY) + u'\n' + Text(r.PHONE);
}

}  // namespace records

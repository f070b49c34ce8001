/*
 * Turns a contact record into the nineteen texts of an export line and appends them to a string in
 * one of two layouts. The row holds only views, so the texts are first copied when a line is
 * appended.
 */
#include "exchange/export_lines.h"

#include <cstring>

namespace tv::exchange {
namespace {

// A code counts only as a single byte from 1 to N: bytes {2, 0} give texts[1], while the typed
// digit "2" is byte 50 and comes back as it stands.
template <size_t N>
std::string_view choiceText(const char* choice, const std::array<std::string, N>& texts) {
    const unsigned char code = static_cast<unsigned char>(choice[0]);
    if (code == 0)
        return {};
    if (code <= N && choice[1] == 0)
        return texts[code - 1];
    return choice;
}

}  // namespace

ExportRow MakeExportRow(const ContactRecord& r, const DialTexts& dial) {
    return {r.FNAME,
            r.LNAME,
            r.COMPANY,
            r.ADDRESS,
            r.ADDRES2,
            r.CITY,
            r.STATE,
            r.ZIP,
            r.PHONE,
            r.EXT,
            r.HOMEPH,
            r.FAX,
            choiceText(r.PREFIX, dial.prefix),
            choiceText(r.HOMEPREFIX, dial.prefix),
            choiceText(r.SUFFIX, dial.suffix),
            choiceText(r.HOMESUFFIX, dial.suffix),
            r.TITLE,
            r.DEPART,
            r.LOCAL};
}

void AppendDelimitedLine(std::string& out, const ExportRow& row) {
    for (int i = 0; i < kExportFieldCount; ++i) {
        if (i > 0)
            out.push_back(',');
        out.push_back('"');
        out.append(row[size_t(i)]);
        out.push_back('"');
    }
    out.push_back('\n');
}

void AppendFixedLine(std::string& out, const ExportRow& row) {
    for (int i = 0; i < kExportFieldCount; ++i) {
        const size_t width = size_t(kExportColumns[i].width);
        // Cutting first keeps the unsigned subtraction below from wrapping; "Ann" in the 31-byte
        // FNAME column gets 28 NULs.
        std::string_view t = row[size_t(i)].substr(0, width);
        out.append(t);
        out.append(width - t.size(), '\0');
    }
    out.push_back('\n');
}

}  // namespace tv::exchange

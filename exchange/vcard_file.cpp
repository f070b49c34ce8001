/*
 * Moves contacts between vCard files and the database. The import reads and parses the whole file
 * before it touches the database, then appends card by card and stops at the first error. The
 * export pulls contacts from a callback until that returns false or a write fails. Both finish
 * their cleanup, unlocking or closing, after an error as well, and report the earlier error first.
 */
#include "exchange/vcard_file.h"

#include <fstream>
#include <sstream>

#include "exchange/code_page_text.h"
#include "exchange/export_file.h"

namespace tv::exchange {
namespace {

// Control characters become blanks (a field is one line); a note keeps its line ends.
void sanitize(std::string& s, bool keepLineEnds) {
    // For a note, "a\nb" and "a\r\nb" both become "a\r\nb", since CR is dropped and LF writes the
    // pair. NULs in a note are dropped too, as the text is later passed on as a C string that
    // would end there. Elsewhere each control character, tab included, becomes one blank.
    std::string out;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (keepLineEnds && c == '\n')
            out += "\r\n";
        else if (keepLineEnds && c == '\r')
            continue;
        else if (u == 0 && keepLineEnds)
            continue;
        else
            out.push_back(u < 0x20 || u == 0x7F ? ' ' : c);
    }
    s = std::move(out);
}

}  // namespace

std::string CardText(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));  // a text ends at a NUL
    // A value of blanks only finds no last character and gives an empty text.
    size_t end = bytes.find_last_not_of(' ');
    return Utf8FromCodePage(bytes.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

int ImportVCardFile(db::Data4* data, const std::string& path, ImportTotals& totals) {
    totals = {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return db::e4open;
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        return db::e4open;
    const std::vector<VCard> cards = ReadVCards(ss.str());

    CodePageConverter text(true);
    db::Field4* memo = db::D4FIELD(data, "MEMO");
    db::Field4* isMemo = db::D4FIELD(data, "ISMEMO");
    std::string value;
    int rc = 0;
    for (const VCard& card : cards) {
        const VCardContact c = ContactFromCard(card);
        bool any = !c.note.empty();
        for (const VCardField& f : kVCardFields)
            any = any || !(c.*f.member).empty();
        // Tested before the append starts, so an empty card leaves no blank record.
        if (!any)
            continue;
        rc = db::D4APPEND_START(data, 0);
        if (rc != 0)
            break;
        // Blanks the new record first, so fields the card does not fill hold nothing from
        // elsewhere.
        db::D4BLANK(data);
        for (const VCardField& f : kVCardFields) {
            db::Field4* field = db::D4FIELD(data, f.field);
            // A contact file without this field loses just this value.
            if (!field)
                continue;
            text.convert(c.*f.member, value);
            sanitize(value, false);
            db::F4ASSIGN(field, value.c_str());
        }
        text.convert(c.note, value);
        sanitize(value, true);
        // Measured after conversion, where each line end of the note counts as two bytes.
        if (isMemo)
            db::F4ASSIGN(isMemo, value.size() >= 2 ? "T" : "F");
        if (memo && !value.empty())
            rc = db::F4MEMO_ASSIGN(memo, value.c_str());
        // A failed memo assignment skips the append, so the record is not counted.
        if (rc == 0)
            rc = db::D4APPEND(data);
        if (rc != 0)
            break;
        ++totals.records;
    }
    totals.replaced = text.replaced();
    const int unlocked = db::D4UNLOCK(data);
    return rc != 0 ? rc : unlocked;
}

int ExportVCardFile(const std::string& path, const NextCard& next,
                    const std::function<void(long long)>& progress, long long& count) {
    count = 0;
    TextOut out;
    if (out.open(path) != 0)
        return db::e4create;
    int rc = 0;
    VCardContact c;
    while (rc == 0 && next(c)) {
        ++count;
        if (progress)
            progress(count);
        rc = out.write(CardFromContact(c));
        // Starts the next contact empty, so a field that `next` leaves unset does not repeat the
        // previous contact's value.
        c = VCardContact{};
    }
    const int closed = out.close();
    return rc != 0 ? rc : closed;
}

}  // namespace tv::exchange

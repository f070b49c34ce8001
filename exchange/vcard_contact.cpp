/*
 * Maps a parsed card to the flat contact fields and writes such fields back as card text. Reading
 * takes single properties by name, then goes through the addresses and phone numbers, where the
 * types decide which one fills a field. Escapes are undone while reading, by VCardText or
 * VCardComponents, and put back by escape() while writing. Writing sends each line through
 * appendLine(), which folds it and ends it.
 */
#include "exchange/vcard_contact.h"

#include <algorithm>

namespace tv::exchange {
namespace {

// An exact comparison: ReadVCards stores types in lower case, so `type` must be lower case too.
bool hasType(const VCardProperty& p, const char* type) {
    return std::find(p.types.begin(), p.types.end(), type) != p.types.end();
}

// Cards may leave out trailing components; a missing one reads as empty.
std::string component(const std::vector<std::string>& parts, size_t i) {
    return i < parts.size() ? parts[i] : std::string();
}

std::string telNumber(const VCardProperty& p) {
    std::string v = VCardText(p.value);
    // "tel:+123" gives "+123"; a value that is nothing but the scheme is left alone.
    if (v.size() > 4 && (v.compare(0, 4, "tel:") == 0 || v.compare(0, 4, "TEL:") == 0))
        v.erase(0, 4);
    return v;
}

// Escapes a text value; `structured` also escapes the component separator.
std::string escape(const std::string& s) {
    // CR is dropped and LF written as backslash and n, so a CR LF pair becomes one escaped line
    // end and no raw line end can break the content line.
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case ',':
                out += "\\,";
                break;
            case ';':
                out += "\\;";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// Appends one content line, folded at 75 octets without cutting a UTF-8 character.
void appendLine(std::string& out, const std::string& line) {
    size_t pos = 0, room = 75;
    while (line.size() - pos > room) {
        size_t cut = pos + room;
        // Bytes of the form 10xxxxxx continue a character. If a two-byte character sits at offsets
        // 74 and 75, the cut moves from 75 back to 74 and the whole character starts the next
        // piece.
        while (cut > pos && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line, pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        room = 74;  // the leading blank counts
    }
    out.append(line, pos, std::string::npos);
    out += "\r\n";
}

}  // namespace

VCardContact ContactFromCard(const VCard& card) {
    VCardContact c;
    // FN is consulted only when the card has no N at all; an N with empty parts still decides.
    if (const VCardProperty* n = card.find("N")) {
        auto parts = VCardComponents(n->value);
        c.LNAME = component(parts, 0);
        c.FNAME = component(parts, 1);
    } else if (const VCardProperty* fn = card.find("FN")) {
        std::string name = VCardText(fn->value);
        // "Ann Mary Smith" gives LNAME "Smith" and FNAME "Ann Mary"; a single word goes to LNAME.
        size_t space = name.find_last_of(' ');
        if (space == std::string::npos) {
            c.LNAME = name;
        } else {
            c.LNAME = name.substr(space + 1);
            c.FNAME = name.substr(0, space);
        }
    }
    if (const VCardProperty* org = card.find("ORG")) {
        auto parts = VCardComponents(org->value);
        c.COMPANY = component(parts, 0);
        c.DEPART = component(parts, 1);
    }
    if (const VCardProperty* t = card.find("TITLE"))
        c.TITLE = VCardText(t->value);
    const VCardProperty* adr = nullptr;
    // The first address is held until one typed work replaces it. From then on the condition is
    // false, so later work addresses do not displace the first.
    for (const VCardProperty& p : card.properties)
        if (p.name == "ADR" && (!adr || (hasType(p, "work") && !hasType(*adr, "work"))))
            adr = &p;
    if (adr) {
        auto parts = VCardComponents(adr->value);
        std::string street = component(parts, 2);
        c.ADDRES2 = component(parts, 1);
        // "1 Main St\nFloor 2" gives ADDRESS "1 Main St" and ADDRES2 "Floor 2". The street is cut
        // at the line feed even when ADDRES2 is already taken, as ADDRESS holds one line.
        if (size_t lf = street.find('\n'); lf != std::string::npos) {
            if (c.ADDRES2.empty())
                c.ADDRES2 = street.substr(lf + 1);
            street.erase(lf);
        }
        c.ADDRESS = street;
        c.CITY = component(parts, 3);
        c.STATE = component(parts, 4);
        c.ZIP = component(parts, 5);
    }
    // These numbers wait until the typed ones are placed; otherwise a cell number listed first
    // would take PHONE from a work number further down.
    std::vector<std::string> others;
    for (const VCardProperty& p : card.properties) {
        if (p.name != "TEL")
            continue;
        std::string number = telNumber(p);
        std::string* target = nullptr;
        // Fax is tested first because a fax number often carries a place as well: types "work,fax"
        // must go to FAX, not PHONE.
        if (hasType(p, "fax"))
            target = &c.FAX;
        else if (hasType(p, "home"))
            target = &c.HOMEPH;
        else if (hasType(p, "work"))
            target = &c.PHONE;
        // The first number for a field stays; a second one of the same kind is dropped, not passed
        // on to `others`.
        if (target && target->empty())
            *target = number;
        else if (!target)
            others.push_back(number);
    }
    for (const std::string& number : others) {
        if (c.PHONE.empty())
            c.PHONE = number;
        else if (c.HOMEPH.empty())
            c.HOMEPH = number;
    }
    if (const VCardProperty* p = card.find("X-TELVORA-EXT"))
        c.EXT = VCardText(p->value);
    if (const VCardProperty* p = card.find("X-TELVORA-LOCATION"))
        c.LOCAL = VCardText(p->value);
    if (const VCardProperty* p = card.find("NOTE"))
        c.note = VCardText(p->value);
    return c;
}

std::string CardFromContact(const VCardContact& c) {
    std::string out;
    appendLine(out, "BEGIN:VCARD");
    appendLine(out, "VERSION:3.0");
    // N has five components; the last three are written empty to keep their places.
    appendLine(out, "N:" + escape(c.LNAME) + ";" + escape(c.FNAME) + ";;;");
    std::string fn = c.FNAME;
    if (!c.LNAME.empty())
        fn += (fn.empty() ? "" : " ") + c.LNAME;
    // The company stands in for a contact without a name. If that is empty too, FN is still
    // written, with no text.
    if (fn.empty())
        fn = c.COMPANY;
    appendLine(out, "FN:" + escape(fn));
    // With only a department the line is "ORG:;Sales": the empty first component keeps DEPART
    // second, where ContactFromCard looks for it.
    if (!c.COMPANY.empty() || !c.DEPART.empty())
        appendLine(out,
                   "ORG:" + escape(c.COMPANY) + (c.DEPART.empty() ? "" : ";" + escape(c.DEPART)));
    if (!c.TITLE.empty())
        appendLine(out, "TITLE:" + escape(c.TITLE));
    if (!(c.ADDRESS + c.ADDRES2 + c.CITY + c.STATE + c.ZIP).empty())
        appendLine(out, "ADR;TYPE=WORK:;" + escape(c.ADDRES2) + ";" + escape(c.ADDRESS) + ";" +
                            escape(c.CITY) + ";" + escape(c.STATE) + ";" + escape(c.ZIP) + ";");
    if (!c.PHONE.empty())
        appendLine(out, "TEL;TYPE=WORK:" + escape(c.PHONE));
    if (!c.HOMEPH.empty())
        appendLine(out, "TEL;TYPE=HOME:" + escape(c.HOMEPH));
    if (!c.FAX.empty())
        appendLine(out, "TEL;TYPE=FAX:" + escape(c.FAX));
    if (!c.EXT.empty())
        appendLine(out, "X-TELVORA-EXT:" + escape(c.EXT));
    if (!c.LOCAL.empty())
        appendLine(out, "X-TELVORA-LOCATION:" + escape(c.LOCAL));
    if (!c.note.empty())
        appendLine(out, "NOTE:" + escape(c.note));
    appendLine(out, "END:VCARD");
    return out;
}

}  // namespace tv::exchange

/*
 * Turns the bytes of a vCard file into cards of named properties. ReadVCards settles the encoding
 * of the whole text, joins folded lines, parses each joined line into name, parameters and value,
 * and adds it to the current card. Values come out as UTF-8 but still escaped, because only the
 * caller knows whether a property is one text or a list. VCardText or VCardComponents must
 * therefore be applied to them afterwards.
 */
#include "exchange/vcard_reader.h"

#include <cctype>

#include "exchange/code_page_text.h"

namespace tv::exchange {
namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The physical lines of `text`, LF or CR LF ended.
std::vector<std::string_view> physicalLines(std::string_view text) {
    // The views point into `text`, which must outlive them.
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        size_t stop = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(pos, stop - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        // Steps over the LF. At a last line without one, this passes the end and stops the loop; a
        // final LF adds no empty line.
        pos = stop + 1;
    }
    return lines;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string decodeQuotedPrintable(std::string_view v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        // "=C3=A9" gives the two bytes C3 and A9. A "=" without two hex digits behind it is kept
        // as it stands.
        if (v[i] == '=' && i + 2 < v.size() && hexValue(v[i + 1]) >= 0 && hexValue(v[i + 2]) >= 0) {
            out.push_back(char(hexValue(v[i + 1]) * 16 + hexValue(v[i + 2])));
            i += 2;
        } else {
            out.push_back(v[i]);
        }
    }
    return out;
}

// Whether a raw line of a quoted-printable value continues on the next line (soft break).
bool softBreak(std::string_view line) {
    return !line.empty() && line.back() == '=';
}

struct ContentLine {
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;  // name upper, value as given
    // A view into the line that was parsed; it is valid only until that string changes.
    std::string_view value;
};

// Parses "group.NAME;P=V;BARE:value". False when the line has no colon.
bool parseContentLine(std::string_view line, ContentLine& out) {
    size_t i = 0;
    auto nameEnd = line.find_first_of(";:");
    if (nameEnd == std::string_view::npos)
        return false;
    std::string_view name = line.substr(0, nameEnd);
    // Drops the group: "item1.TEL" is stored as "TEL".
    if (size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(dot + 1);
    out.name = upper(name);
    out.params.clear();
    i = nameEnd;
    while (i < line.size() && line[i] == ';') {
        ++i;
        size_t start = i;
        bool quoted = false;
        // Inside quotes, ";" and ":" belong to the parameter, so X="a:b" does not start the value
        // early.
        while (i < line.size() && (quoted || (line[i] != ';' && line[i] != ':'))) {
            if (line[i] == '"')
                quoted = !quoted;
            ++i;
        }
        std::string_view p = line.substr(start, i - start);
        size_t eq = p.find('=');
        if (eq == std::string_view::npos) {
            // A bare parameter, as in "TEL;WORK:", gets an empty name, which the checks further
            // down accept as an encoding or a type.
            out.params.emplace_back(std::string(), std::string(p));
        } else {
            std::string v(p.substr(eq + 1));
            std::string unquoted;
            for (char c : v)
                if (c != '"')
                    unquoted.push_back(c);
            out.params.emplace_back(upper(p.substr(0, eq)), unquoted);
        }
    }
    // Reached without a colon when the parameters run to the end of the line, for example through
    // a quote that is not closed. Name and parameters have been overwritten by then, so `out`
    // counts only when true is returned.
    if (i >= line.size() || line[i] != ':')
        return false;
    out.value = line.substr(i + 1);
    return true;
}

std::string paramValue(const ContentLine& l, const char* name) {
    // The first match wins; an absent parameter reads like an empty one.
    for (const auto& [n, v] : l.params)
        if (n == name)
            return v;
    return {};
}

bool isQuotedPrintable(const ContentLine& l) {
    for (const auto& [n, v] : l.params)
        if ((n == "ENCODING" || n.empty()) && upper(v) == "QUOTED-PRINTABLE")
            return true;
    return false;
}

bool isBase64(const ContentLine& l) {
    for (const auto& [n, v] : l.params) {
        const std::string u = upper(v);
        if ((n == "ENCODING" || n.empty()) && (u == "B" || u == "BASE64"))
            return true;
    }
    return false;
}

// Bytes of a decoded quoted-printable value as UTF-8.
std::string asUtf8(const std::string& bytes, const std::string& charset) {
    const std::string cs = upper(charset);
    // UTF-8 bytes are checked even when the card names that charset, and bytes that fail the check
    // are read as code page text. A different charset name skips the check.
    if (cs == "UTF-8")
        return IsUtf8(bytes) ? bytes : Utf8FromCodePage(bytes);
    if (cs.empty())
        return IsUtf8(bytes) ? bytes : Utf8FromCodePage(bytes);
    return Utf8FromCodePage(bytes);  // ISO-8859-1, Windows-1252 and the like
}

}  // namespace

const VCardProperty* VCard::find(std::string_view name) const {
    // Names are stored in upper case, so `name` must be upper case. When a property occurs more
    // than once the first is returned, and the pointer lasts only while `properties` is unchanged.
    for (const VCardProperty& p : properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

std::vector<VCard> ReadVCards(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // Decided once for the whole file: a single invalid sequence makes all of it code page text.
    // Quoted-printable bytes are plain ASCII at this point and get their own decision when
    // decoded.
    std::string text = IsUtf8(bytes) ? std::string(bytes) : Utf8FromCodePage(bytes);
    const std::vector<std::string_view> raw = physicalLines(text);

    std::vector<VCard> cards;
    int depth = 0;  // 1 inside a card; more inside a card nested in it
    ContentLine cl;
    std::string logical;
    for (size_t k = 0; k < raw.size();) {
        // One logical line: folded continuations start with a blank or a tab.
        logical.assign(raw[k++]);
        // Only one leading blank or tab is removed: "NOTE:ab" followed by " cd" gives "NOTE:abcd".
        // An empty line ends the folding.
        while (k < raw.size() && !raw[k].empty() && (raw[k][0] == ' ' || raw[k][0] == '\t'))
            logical.append(raw[k++].substr(1));
        if (!parseContentLine(logical, cl))
            continue;
        // A quoted-printable value may go on over soft line breaks ("=" at the end).
        if (isQuotedPrintable(cl) && softBreak(logical)) {
            std::string joined(logical);
            // Each round removes the "=" and adds the next line, so "a=" and "b" give "ab". If the
            // file ends first, the "=" stays.
            while (softBreak(joined) && k < raw.size()) {
                joined.pop_back();
                std::string_view next = raw[k++];
                if (!next.empty() && (next[0] == ' ' || next[0] == '\t'))
                    next.remove_prefix(1);
                joined.append(next);
            }
            logical = joined;
            // Parsed again because `cl.value` pointed into the old contents of `logical`, which
            // the assignment has replaced.
            parseContentLine(logical, cl);
        }
        const std::string value = upper(cl.value);
        if (cl.name == "BEGIN" && value == "VCARD") {
            // Only an outermost BEGIN opens a card. A nested one raises the depth to 2, which
            // keeps its properties out of the outer card until its END.
            if (depth++ == 0)
                cards.emplace_back();
            continue;
        }
        if (cl.name == "END" && value == "VCARD") {
            // A stray END outside a card must not take the depth below 0, or the next BEGIN would
            // not reach 1.
            if (depth > 0)
                --depth;
            continue;
        }
        // Lines outside a card are skipped, and so is base64 data, which is not text.
        if (depth != 1 || isBase64(cl))
            continue;
        VCardProperty p;
        p.name = cl.name;
        for (const auto& [n, v] : cl.params) {
            // Types come as "TYPE=WORK,FAX" or as bare words, "WORK;FAX"; both give "work" and
            // "fax". Bare encoding names are left out, as they say nothing about the kind of
            // number or address.
            if (n == "TYPE" || (n.empty() && upper(v) != "QUOTED-PRINTABLE" && upper(v) != "8BIT" &&
                                upper(v) != "7BIT")) {
                size_t start = 0;
                while (start <= v.size()) {
                    size_t comma = v.find(',', start);
                    if (comma == std::string::npos)
                        comma = v.size();
                    if (comma > start)
                        p.types.push_back(lower(std::string_view(v).substr(start, comma - start)));
                    // After the last piece this is one past the length, which ends the loop; empty
                    // pieces between commas add no type.
                    start = comma + 1;
                }
            }
        }
        p.value = isQuotedPrintable(cl)
                      ? asUtf8(decodeQuotedPrintable(cl.value), paramValue(cl, "CHARSET"))
                      : std::string(cl.value);
        cards.back().properties.push_back(std::move(p));
    }
    return cards;
}

std::vector<std::string> VCardComponents(std::string_view value) {
    // Starts with one part, so an empty value gives one empty component, not none.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            // The escape is copied whole, so its semicolon does not split: "Smith\;Co;Sales" gives
            // "Smith;Co" and "Sales". Unescaping has to follow the split, or both semicolons would
            // look alike.
            parts.back().push_back(value[i]);
            parts.back().push_back(value[++i]);
        } else if (value[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back().push_back(value[i]);
        }
    }
    for (std::string& p : parts)
        p = VCardText(p);
    return parts;
}

std::string VCardText(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // Takes the backslash and the next character as a pair, so "C:\\new" gives "C:\new" and
        // its n does not become a line feed. Other escaped characters stand for themselves, and a
        // backslash at the very end is kept.
        if (value[i] == '\\' && i + 1 < value.size()) {
            char c = value[++i];
            out.push_back(c == 'n' || c == 'N' ? '\n' : c);
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

}  // namespace tv::exchange

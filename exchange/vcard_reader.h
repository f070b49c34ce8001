#pragma once
// Reads vCard files (versions 2.1, 3.0 and 4.0): line folding, quoted-printable values,
// parameters with or without names, several cards in one file. Texts come out as UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace tv::exchange {

struct VCardProperty {
    std::string name;                // upper case, group removed ("TEL")
    std::vector<std::string> types;  // TYPE values in small letters ("work", "fax", "pref")
    std::string value;               // after unfolding and quoted-printable, still escaped
};

struct VCard {
    std::vector<VCardProperty> properties;  // in file order
    /// The first property called `name`, or null.
    const VCardProperty* find(std::string_view name) const;
};

/// The cards of a file's `bytes`. The text is UTF-8 when it is valid UTF-8 (a byte order
/// mark dropped), else Windows-1252; a quoted-printable value is decoded in the CHARSET its
/// property names (UTF-8 or ISO-8859-1 / Windows-1252), else as the file's text. Lines
/// outside BEGIN:VCARD ... END:VCARD are ignored, as are cards nested inside a card and
/// base64 values (pictures, sounds); a card without END still counts.
std::vector<VCard> ReadVCards(std::string_view bytes);

/// The components of a structured value (N, ADR, ORG) cut at unescaped ";", each unescaped.
std::vector<std::string> VCardComponents(std::string_view value);
/// A text value unescaped: \n and \N become a line feed, \, \; \\ their character.
std::string VCardText(std::string_view value);

}  // namespace tv::exchange

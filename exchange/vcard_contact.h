#pragma once
// A contact as vCards carry it, and the mapping between the two:
//   N            LNAME;FNAME            ORG           COMPANY;DEPART
//   TITLE        TITLE                  ADR;TYPE=WORK ;ADDRES2;ADDRESS;CITY;STATE;ZIP;
//   TEL;TYPE=WORK PHONE                 TEL;TYPE=HOME HOMEPH
//   TEL;TYPE=FAX FAX                    X-TELVORA-EXT EXT, X-TELVORA-LOCATION LOCAL
//   NOTE         the note (MEMO)
// Texts here are UTF-8.

#include <string>
#include <vector>

#include "exchange/vcard_reader.h"

namespace tv::exchange {

struct VCardContact {
    std::string LNAME, FNAME, COMPANY, DEPART, TITLE;
    std::string ADDRESS, ADDRES2, CITY, STATE, ZIP;
    std::string PHONE, HOMEPH, FAX, EXT, LOCAL;
    std::string note;
};

/// The contact fields of the mapping, with their member (one table for import and export).
struct VCardField {
    const char* field;
    std::string VCardContact::*member;
};
inline const VCardField kVCardFields[] = {
    {"LNAME", &VCardContact::LNAME},     {"FNAME", &VCardContact::FNAME},
    {"COMPANY", &VCardContact::COMPANY}, {"DEPART", &VCardContact::DEPART},
    {"TITLE", &VCardContact::TITLE},     {"ADDRESS", &VCardContact::ADDRESS},
    {"ADDRES2", &VCardContact::ADDRES2}, {"CITY", &VCardContact::CITY},
    {"STATE", &VCardContact::STATE},     {"ZIP", &VCardContact::ZIP},
    {"PHONE", &VCardContact::PHONE},     {"HOMEPH", &VCardContact::HOMEPH},
    {"FAX", &VCardContact::FAX},         {"EXT", &VCardContact::EXT},
    {"LOCAL", &VCardContact::LOCAL},
};

/// The contact a card holds. Without N the formatted name (FN) gives the names (its last
/// word the last name). The work address is taken, else the first address; a second street
/// line goes to ADDRES2 when the extended address is empty. TEL: fax types to FAX, home to
/// HOMEPH, work to PHONE; a number of another type (cell, voice, none) fills PHONE, then
/// HOMEPH, when they are still empty. A "tel:" URI loses its scheme.
VCardContact ContactFromCard(const VCard& card);

/// The vCard 3.0 text of `c`: CRLF line ends, lines folded at 75 octets (never inside a
/// UTF-8 character), texts escaped. Empty fields are left out; N, FN and VERSION are
/// always there.
std::string CardFromContact(const VCardContact& c);

}  // namespace tv::exchange

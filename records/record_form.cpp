/*
 * Describes the form's controls in two constant tables and gives access to the record members
 * behind them. Edit boxes find their member by byte offset, dial choices by two flags. Callers
 * walk the tables through the spans, so a new edit box needs a row here and also a place in the
 * form widget's grid. The label and case rules are kept apart from the tables and depend only on
 * their arguments.
 */
#include "records/record_form.h"

#include <cstddef>
#include <cstring>

#include "core/settings.h"
#include "records/capitalize.h"

namespace records {

namespace {

using tv::ContactRecord;

// Fills two table columns, the offset and the limit. The member must be a char array, because
// sizeof supplies the limit: an array of 31 bytes gives 30 characters and leaves one for the
// terminator.
#define TV_MEMBER(m) offsetof(ContactRecord, m), int(sizeof(ContactRecord::m) - 1)

// The form widget creates its line edits in this order. The gaps in the field numbers (11, 12, 15
// and 16) belong to kChoices.
const FormBox kBoxes[] = {
    {121, 123, 1, "Title", TV_MEMBER(TITLE), CaseRule::Words, "Title"},
    {102, 101, 2, "Last Name", TV_MEMBER(LNAME), CaseRule::Words, "Last Name"},
    {104, 117, 3, "First Name", TV_MEMBER(FNAME), CaseRule::Words, "First Name"},
    {106, 105, 4, "Company", TV_MEMBER(COMPANY), CaseRule::Words, "Company"},
    {110, 109, 5, "Address 1", TV_MEMBER(ADDRESS), CaseRule::FirstLetter, "Address 1"},
    {143, 142, 6, "Address 2", TV_MEMBER(ADDRES2), CaseRule::None, "Address 2"},
    {112, 111, 7, "City", TV_MEMBER(CITY), CaseRule::Words, "City"},
    {114, 113, 8, "State", TV_MEMBER(STATE), CaseRule::State, "State"},
    {116, 115, 9, "Zip", TV_MEMBER(ZIP), CaseRule::None, "Zip"},
    {108, 107, 10, "Business Ph.", TV_MEMBER(PHONE), CaseRule::None, "Business phone"},
    {129, 130, 13, "Ext.", TV_MEMBER(EXT), CaseRule::None, "Extension"},
    {125, 124, 14, "Residence Ph.", TV_MEMBER(HOMEPH), CaseRule::None, "Residence phone"},
    {126, 127, 17, "Fax", TV_MEMBER(FAX), CaseRule::None, "Fax"},
    {135, 133, 18, "Department", TV_MEMBER(DEPART), CaseRule::Words, "Department"},
    {136, 134, 19, "Location", TV_MEMBER(LOCAL), CaseRule::Words, "Location"},
};

#undef TV_MEMBER

// MemberOf relies on the two flags: true, false is SUFFIX and false, true is HOMEPREFIX. The
// suffix flag also decides which item list the combo box gets.
const FormChoice kChoices[] = {
    {118, 103, 11, "Prefix", false, false, "Business dial prefix"},
    {131, 132, 12, "Suffix", true, false, "Business dial suffix"},
    {138, 122, 15, "Prefix", false, true, "Residence dial prefix"},
    {139, 137, 16, "Suffix", true, true, "Residence dial suffix"},
};

}  // namespace

std::span<const FormBox> FormBoxes() {
    return kBoxes;
}

const FormBox* FindBox(int control) {
    for (const FormBox& b : kBoxes)
        if (b.control == control)
            return &b;
    return nullptr;
}

// The offset counts bytes, so the record is viewed as char before adding. `box` must come from the
// table above for the result to lie on a member.
char* MemberOf(ContactRecord& rec, const FormBox& box) {
    return reinterpret_cast<char*>(&rec) + box.offset;
}

const char* MemberOf(const ContactRecord& rec, const FormBox& box) {
    return reinterpret_cast<const char*>(&rec) + box.offset;
}

std::span<const FormChoice> FormChoices() {
    return kChoices;
}

char* MemberOf(ContactRecord& rec, const FormChoice& c) {
    if (c.residence)
        return c.suffix ? rec.HOMESUFFIX : rec.HOMEPREFIX;
    return c.suffix ? rec.SUFFIX : rec.PREFIX;
}

QString LabelText(const tv::AppSettings& settings, int field, const char* templateText) {
    // Captions are stored from index 0, so field 6 reads FieldCaptions[5]. A number outside the
    // range gives an empty caption and so the template text.
    const QString own =
        field >= 1 && field <= tv::kFieldCount ? settings.FieldCaptions[field - 1] : QString();
    // A caption equal to the default does not count as the user's own, so the form keeps its own
    // wording.
    if (own.isEmpty() || own == tv::DefaultFieldCaption(field))
        return QString::fromLatin1(templateText);
    return own;
}

void ApplyCaseRule(CaseRule rule, char* text) {
    switch (rule) {
        case CaseRule::None:
            return;
        case CaseRule::Words:
            tv::CapitalizeWords(text);
            return;
        case CaseRule::State:
            // "ny" becomes "NY" here, while "ohio" has 4 characters and goes to CapitalizeWords as
            // a full name.
            if (std::strlen(text) < 4) {
                for (char* p = text; *p; ++p)
                    if (*p >= 'a' && *p <= 'z')
                        *p = static_cast<char>(*p - 0x20);
            } else {
                tv::CapitalizeWords(text);
            }
            return;
        case CaseRule::FirstLetter:
            // An empty text is left alone so that its terminator is not rewritten. The unsigned
            // cast keeps codes from 0x80 up positive on their way to AnsiUpper.
            if (*text)
                *text = static_cast<char>(tv::AnsiUpper(static_cast<unsigned char>(*text)));
            return;
    }
}

}  // namespace records

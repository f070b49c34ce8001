/*
 * Finds the box that still needs filling in from a record's own bytes, and converts between a
 * combo box index and the one-character code kept in a dial prefix or suffix member, where
 * ChoiceItem reads the code that StoreChoice writes.
 */
#include "records/form_rules.h"

#include "core/settings.h"
#include "records/record_form.h"

namespace records {

int MissingForAdd(const tv::ContactRecord& rec) {
    return rec.LNAME[0] || rec.COMPANY[0] ? 0 : kLastNameBox;
}

int MissingForEdit(const tv::ContactRecord& rec) {
    if (!rec.LNAME[0])
        return kLastNameBox;
    return rec.PHONE[0] ? 0 : kPhoneBox;
}

QStringList PrefixItems(const tv::AppSettings& s) {
    return {QStringLiteral("No Prefix"), s.DialPrefix1, s.DialPrefix2, s.DialPrefix3};
}

QStringList SuffixItems(const tv::AppSettings& s) {
    return {QStringLiteral("No Suffix"), s.DialSuffix1, s.DialSuffix2};
}

int ChoiceItem(const char* held, int items) {
    // A null text counts as empty. The unsigned cast keeps bytes from 0x80 up from turning
    // negative and passing the test below.
    const int code = static_cast<unsigned char>(held ? held[0] : 0);
    return code < items ? code : -1;
}

void StoreChoice(char* member, std::size_t cap, int index, int items) {
    if (cap < 2)
        return;
    if (index < 0) {
        if (ChoiceItem(member, items) < 0)
            return;  // a literal text stays
        index = 0;
    }
    if (index >= items)
        index = 0;
    member[0] = static_cast<char>(index);
    // Index 0 ends the text at once; index 2 leaves the bytes 02 00, hence the need for two bytes
    // of capacity.
    member[index == 0 ? 0 : 1] = '\0';
}

char NoteFlag(const QString& note) {
    return note.size() >= 2 ? 'T' : 'F';
}

}  // namespace records

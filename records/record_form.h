#pragma once
// The boxes of the add and edit form: which ContactRecord member each edit box holds, how
// many characters it takes, which case rule the add dialog applies when the box is left,
// and which numbered field (1-20) its label stands for. One table, read by the dialogs,
// the case rules and the tests.

#include <QString>
#include <cstddef>
#include <span>

#include "core/contact_record.h"

namespace tv {
struct AppSettings;
}

namespace records {

/// How the add dialog rewrites a box's text when the box is left.
enum class CaseRule {
    None,         // left as typed
    Words,        // CapitalizeWords
    State,        // under 4 characters: ASCII capitals ("ny" -> "NY"); else CapitalizeWords
    FirstLetter,  // only the first character raised
};

/// One edit box of the form.
struct FormBox {
    int control;                 // edit control id
    int label;                   // its label's control id
    int field;                   // field number 1-20 (its caption, FieldCaptions[field-1])
    const char* labelText;       // the label as the form shows it without a caption of its own
    std::size_t offset;          // member of ContactRecord (offsetof)
    int limit;                   // characters the box accepts (the member's capacity - 1)
    CaseRule rule;               // applied by the add dialog only
    const char* accessibleName;  // what assistive technology reads for the box
};

/// The 16 edit boxes for record fields, in the form's tab order (Title first).
std::span<const FormBox> FormBoxes();
/// The box with control id `control`, or null.
const FormBox* FindBox(int control);
/// The member of `rec` that `box` holds (NUL-terminated, box.limit + 1 bytes).
char* MemberOf(tv::ContactRecord& rec, const FormBox& box);
const char* MemberOf(const tv::ContactRecord& rec, const FormBox& box);

/// The four dial-choice combo boxes and the notes box, with their labels and field numbers.
struct FormChoice {
    int control;
    int label;
    int field;
    const char* labelText;
    bool suffix;     // a suffix list (3 items) rather than a prefix list (4 items)
    bool residence;  // HOMEPREFIX / HOMESUFFIX rather than PREFIX / SUFFIX
    const char* accessibleName;
};
std::span<const FormChoice> FormChoices();
char* MemberOf(tv::ContactRecord& rec, const FormChoice& choice);

// Other controls of the form.
inline constexpr int kNotesBox = 140;
inline constexpr int kNotesLabel = 141;
inline constexpr int kNotesField = 20;
inline constexpr int kNoteLimit = 5119;  // characters a user may type into a note
inline constexpr int kGroupBox = 120;
inline constexpr int kDittoButton = 144;
inline constexpr int kIgnoreCaseBox = 145;
inline constexpr int kSaveButton = 1;
inline constexpr int kHelpButton = 119;
inline constexpr int kExitButton = 2;
inline constexpr int kLastNameBox = 102;
inline constexpr int kTitleBox = 121;
inline constexpr int kPhoneBox = 108;

/// The text of the label for field `field` (1-20): the user's own caption when there is
/// one (a caption that is empty or the default caption is none), else `templateText`.
QString LabelText(const tv::AppSettings& settings, int field, const char* templateText);

/// Rewrites the NUL-terminated Windows-1252 `text` by `rule`.
void ApplyCaseRule(CaseRule rule, char* text);

}  // namespace records

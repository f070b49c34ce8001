#pragma once
// What the add and edit dialogs decide about a filled-in form: the required fields, the
// dial prefix and suffix choices, and the note's flag.

#include <QString>
#include <QStringList>
#include <cstddef>

#include "core/contact_record.h"

namespace tv {
struct AppSettings;
}

namespace records {

/// The box to focus when a required field of the add form is missing, else 0. Adding needs
/// Last Name or Company; a text of blanks counts as filled in.
int MissingForAdd(const tv::ContactRecord& rec);
/// The same for the edit form, which needs Last Name and Business Ph.
int MissingForEdit(const tv::ContactRecord& rec);

inline constexpr int kPrefixItems = 4;  // "No Prefix", dial prefixes 1-3
inline constexpr int kSuffixItems = 3;  // "No Suffix", dial suffixes 1-2

/// The items of a prefix list ("No Prefix" and DialPrefix1-3) and of a suffix list.
QStringList PrefixItems(const tv::AppSettings& s);
QStringList SuffixItems(const tv::AppSettings& s);

/// The list item that a held choice text selects: the first character's code when it is
/// below `items` (an empty text is item 0), else -1 (a text such as "9," from an import).
int ChoiceItem(const char* held, int items);

/// Stores the choice of item `index` into `member` (capacity `cap`): item 0 as "", item k
/// as the one character of code k. With no item picked (index -1) a held text that matches
/// no item is kept as it is, so a literal prefix survives an edit; otherwise "" is stored.
void StoreChoice(char* member, std::size_t cap, int index, int items);

/// ISMEMO for a saved note: 'T' when it has 2 characters or more, else 'F'.
char NoteFlag(const QString& note);

}  // namespace records

#pragma once
// The state of the three customisation dialogs without their widgets: which field each
// list column shows (List View), the user's names of the 21 fields (Change Field Names),
// and the index tag speed search uses (Speed Search Key Select).

#include <QString>
#include <QStringList>
#include <array>
#include <string>
#include <vector>

#include "core/column_config.h"
#include "core/settings.h"

namespace db {
struct Data4;
}

namespace listview {

// ---- List View ----

/// The default column choices (Name, Title, Company, City, State, Business Ph., Department).
inline constexpr std::array<int, tv::kListColumns> kDefaultColumnChoices = {0, 10, 1, 3, 4, 6, 11};

/// The 13 entries every column's combo box offers, in choice order. Every choice has its
/// entry, so entry i is always choice i (an empty caption shows its field's default name).
QStringList ColumnChoiceEntries(const tv::AppSettings& s);

// ---- Change Field Names ----

/// The fixed entries of the "Field No:" box: "Field 1 \"Title\"" .. "Field 21 \"Name\"".
QStringList FieldNumberEntries();

/// Editing the 21 field names. Names change in `settings` at once (as the dialog's edit
/// box loses the focus); ok() writes them all to TVPX.INI.
class FieldNamesForm {
  public:
    /// `settings` must outlive the form. Field 1 is selected.
    explicit FieldNamesForm(tv::AppSettings& settings);

    /// Field `index` (0-20) is chosen in the box; returns its current name.
    QString select(int index);
    int selected() const { return selected_; }
    /// The edit box's text becomes the selected field's name (cut to 29 characters).
    void take(const QString& text);
    /// Every name back to its default; returns the selected field's default.
    QString defaults();
    /// Takes `text` as take() does, puts each emptied name back to its default (an empty
    /// name would leave its column without a caption), writes the 21 names to section
    /// "Fields" and derives the column captions. True when every key was written.
    [[nodiscard]] bool ok(const QString& text);

  private:
    tv::AppSettings& settings_;
    int selected_ = 0;
};

// ---- Speed Search Key Select ----

/// The tag name of the deleted-records index, never offered for speed search.
inline constexpr char kDeletedTag[] = "DELETED_T";

/// The entries "TAG(Field name)" of the tags of `data` in their order, leaving out
/// DELETED_T by name; the first six others are paired with the names of fields 2, 4, 7,
/// 8, 18 and 19, later tags are not offered.
QStringList SpeedKeyEntries(db::Data4* data, const tv::AppSettings& s);

/// The entry to select for the stored tag `speedTag`: the first whose tag name equals it
/// without regard to case; -1 when none does (or `speedTag` is empty).
int SpeedKeyEntryOf(const QStringList& entries, const std::string& speedTag);

/// The tag name of an entry: its text up to the first "(".
std::string SpeedKeyTagOf(const QString& entry);

}  // namespace listview

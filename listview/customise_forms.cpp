/*
 * Builds the entry lists of the customisation dialogs from the settings and edits the field names
 * there. In the column and field lists an entry's index is itself the choice or field index, so
 * none may be skipped or reordered. FieldNamesForm changes the names in memory through its
 * reference, and its ok() carries them to the settings file. SpeedKeyTagOf() recovers the tag name
 * that SpeedKeyEntries() put before the bracket.
 */
#include "listview/customise_forms.h"

#include "engine/dbengine.h"

namespace listview {

namespace {

// The field behind each column choice (the same mapping DeriveCaptions uses).
constexpr std::array<int, tv::kColumnCount> kChoiceField = {21, 4,  5,  7, 8,  9, 10,
                                                            14, 13, 17, 1, 18, 19};

// The fields whose names label the first six speed search tags.
constexpr std::array<int, 6> kSpeedTagField = {2, 4, 7, 8, 18, 19};

const char* const kFieldNumberTexts[tv::kFieldCount] = {
    "Title",   "Last Name", "First Name",   "Company",    "Address 1", "Address 2", "City",
    "State",   "Zip",       "Business Ph.", "Prefix.",    "Suffix.",   "Ext.",      "Residence",
    "Prefix.", "Suffix.",   "Fax",          "Department", "Location",  "Notes",     "Name"};

}  // namespace

QStringList ColumnChoiceEntries(const tv::AppSettings& s) {
    QStringList entries;
    for (int c = 0; c < tv::kColumnCount; ++c) {
        const QString& caption = s.ColumnCaptions[c];
        // Choice 3 without a caption, for example, takes kChoiceField[3] = 7 and shows the default
        // name of field 7.
        entries << (caption.isEmpty() ? tv::DefaultFieldCaption(kChoiceField[c]) : caption);
    }
    return entries;
}

QStringList FieldNumberEntries() {
    QStringList entries;
    for (int i = 0; i < tv::kFieldCount; ++i)
        entries << QStringLiteral("Field %1 \"%2\"")
                       .arg(i + 1)
                       .arg(QString::fromLatin1(kFieldNumberTexts[i]));
    return entries;
}

FieldNamesForm::FieldNamesForm(tv::AppSettings& settings) : settings_(settings) {}

QString FieldNamesForm::select(int index) {
    // An index outside 0-20, such as the -1 of a combo box without a selection, keeps the previous
    // field selected.
    if (index >= 0 && index < tv::kFieldCount)
        selected_ = index;
    return settings_.FieldCaptions[selected_];
}

void FieldNamesForm::take(const QString& text) {
    settings_.FieldCaptions[selected_] = text.left(tv::kCapFieldCaption - 1);
}

QString FieldNamesForm::defaults() {
    for (int n = 1; n <= tv::kFieldCount; ++n)
        settings_.FieldCaptions[n - 1] = tv::DefaultFieldCaption(n);
    return settings_.FieldCaptions[selected_];
}

bool FieldNamesForm::ok(const QString& text) {
    // The edit box may hold text not taken yet, so it goes in before the names are completed and
    // written.
    take(text);
    tv::DeriveCaptions(settings_);  // emptied names take their defaults first
    bool written = true;
    // The &= does not short-circuit, so after one failed key the later ones are still written.
    // Keys count from 0: field 1 is stored as "Field 0".
    for (int i = 0; i < tv::kFieldCount; ++i)
        written &=
            tv::WriteSettingString(QStringLiteral("Fields"), QStringLiteral("Field %1").arg(i),
                                   settings_.FieldCaptions[i]);
    return written;
}

QStringList SpeedKeyEntries(db::Data4* data, const tv::AppSettings& s) {
    QStringList entries;
    if (!data)
        return entries;
    std::size_t paired = 0;
    for (db::Tag4* t = db::D4TAG_NEXT(data, nullptr); t && paired < kSpeedTagField.size();
         t = db::D4TAG_NEXT(data, t)) {
        const QString name = QString::fromLatin1(db::T4ALIAS(t)).trimmed();
        // A skipped tag uses up no field: of the tags A, DELETED_T, B, A is paired with field 2
        // and B with field 4.
        if (name.compare(QLatin1String(kDeletedTag), Qt::CaseInsensitive) == 0)
            continue;
        entries << name + QLatin1Char('(') + s.FieldCaptions[kSpeedTagField[paired] - 1] +
                       QLatin1Char(')');
        ++paired;
    }
    return entries;
}

int SpeedKeyEntryOf(const QStringList& entries, const std::string& speedTag) {
    if (speedTag.empty())
        return -1;
    const QString tag = QString::fromLatin1(speedTag.c_str());
    for (int i = 0; i < entries.size(); ++i)
        if (QString::fromStdString(SpeedKeyTagOf(entries[i])).compare(tag, Qt::CaseInsensitive) ==
            0)
            return i;
    return -1;
}

std::string SpeedKeyTagOf(const QString& entry) {
    // Cutting at the first bracket lets a field name hold brackets of its own: "X(Phone (home))"
    // still gives "X".
    const qsizetype open = entry.indexOf(QLatin1Char('('));
    return (open < 0 ? entry : entry.left(open)).toStdString();
}

}  // namespace listview

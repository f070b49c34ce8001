/*
 * Holds the search keywords in memory between load() and save(); remember() changes only that
 * list, so its caller must save when it returns true.
 */
#include "records/keyword_history.h"

#include "core/settings.h"
#include "platform/profile.h"

namespace records {

namespace {
const QString kSection = QStringLiteral("Ext_Search");
QString keyOf(int i) {
    return QStringLiteral("String%1").arg(i);
}
}  // namespace

void KeywordHistory::load() {
    items_ = tv::ReadSettingList(kSection, QStringLiteral("String"), kKeywordHistoryMax,
                                 kKeywordHistoryCapacity);
}

bool KeywordHistory::save() const {
    bool ok = true;
    // The write stands before the &&, so one failed key does not keep the later ones from being
    // written.
    for (int i = 0; i < items_.size(); ++i)
        ok = tv::WriteSettingString(kSection, keyOf(i), items_[i]) && ok;
    // With 3 keywords, String3 is deleted and the next load stops there.
    if (items_.size() < kKeywordHistoryMax)
        ok = profile::DeletePrivateProfileKey(kSection, keyOf(int(items_.size())),
                                              QString::fromLatin1(tv::kSettingsFile)) &&
             ok;
    return ok;
}

bool KeywordHistory::remember(const QString& keyword) {
    if (keyword.trimmed().isEmpty())
        return false;
    // With "Red Cross" listed, "red" is not added; with only "red" listed, "Red Cross" is.
    for (const QString& item : items_)
        if (item.startsWith(keyword, Qt::CaseInsensitive))
            return false;
    items_.prepend(keyword.left(kKeywordHistoryCapacity - 1));
    while (items_.size() > kKeywordHistoryMax)
        items_.removeLast();
    return true;
}

}  // namespace records

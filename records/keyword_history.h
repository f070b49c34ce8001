#pragma once
// The keywords of earlier extended searches, kept in TVPX.INI section "Ext_Search" under
// "String0", "String1", ... (at most 20, each at most 64 characters), newest first.

#include <QString>
#include <QStringList>

namespace records {

inline constexpr int kKeywordHistoryMax = 20;
inline constexpr int kKeywordHistoryCapacity = 64;  // with the terminator of the original

class KeywordHistory {
  public:
    /// Reads the keywords from TVPX.INI, stopping at the first empty key.
    void load();
    /// Writes every keyword as "String<i>" and removes the key after the last one, so a
    /// shorter list is read back as it is. False when TVPX.INI could not be written.
    [[nodiscard]] bool save() const;

    /// After a search that found something: puts `keyword` first unless a keyword already
    /// listed begins with it (without regard to case), dropping the oldest beyond 20. A
    /// keyword of blanks only is never remembered. True when the list changed.
    bool remember(const QString& keyword);

    const QStringList& items() const { return items_; }

  private:
    QStringList items_;
};

}  // namespace records

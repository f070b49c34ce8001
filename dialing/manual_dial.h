#pragma once
// Manual dialing: the keypad dialog's number, its prefix and suffix, the radio buttons it
// remembers between dialogs, and the history of dialled numbers in TVPX.INI.

#include <QString>
#include <QStringList>
#include <array>

#include "core/settings.h"

namespace dialing {

inline constexpr int kManualNumberMax = 80;
/// History keys Manual0-Manual19 of section "Manual Dial".
inline constexpr int kManualHistoryMax = 20;
inline constexpr char kManualHistorySection[] = "Manual Dial";
inline constexpr char kManualHistoryKey[] = "Manual";

/// The radio buttons of the dialog: Prefix 1-3 (ids 118-120) and Suffix 1-2 (121-122).
inline constexpr int kFirstAffixButton = 118;
inline constexpr int kAffixButtons = 5;

/// What the dialog keeps while the program runs, and what one dialog works on.
class ManualDial {
  public:
    /// A new dialog: the number, prefix and suffix are emptied (the remembered buttons stay).
    void open();
    /// A keypad key: `boxText` (as the box shows it now, cut to the most a number holds)
    /// gets `key` added; on a full number the key is ignored. Returns the box's new text.
    QString key(QChar key, const QString& boxText);
    /// Radio button `id` (118-122): that prefix or suffix; returns the box's new text
    /// (prefix + the number as last read + suffix).
    QString chooseAffix(int id, const tv::AppSettings& s);
    /// Clear: number, prefix and suffix emptied.
    void clear();
    /// Dial with `boxText`: the number becomes it (cut to kManualNumberMax); `checked` are
    /// remembered. Returns the number.
    QString dial(const QString& boxText, const std::array<bool, kAffixButtons>& checked);

    const QString& number() const { return number_; }
    const std::array<bool, kAffixButtons>& remembered() const { return remembered_; }

  private:
    QString number_, prefix_, suffix_;
    std::array<bool, kAffixButtons> remembered_{};
};

/// The history as the dialog lists it: keys Manual0, Manual1, ... up to the first empty
/// one, at most kManualHistoryMax, sorted.
QStringList LoadManualHistory();
/// `history` with `number` put first, unless an entry begins with it (in any case).
QStringList AddToHistory(const QStringList& history, const QString& number);
/// Writes the first kManualHistoryMax entries to Manual0, Manual1, ...; false when a key
/// could not be written.
[[nodiscard]] bool StoreManualHistory(const QStringList& history);

}  // namespace dialing

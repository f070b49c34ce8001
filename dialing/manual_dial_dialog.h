#pragma once
// MANUAL: the telephone keypad dialog. The number box with the history as its list, the
// keys 0-9, * and #, the prefix and suffix buttons, Dial, Clear and Cancel.

#include <array>

#include "core/settings.h"
#include "dialing/manual_dial.h"
#include "listview/framed_dialog.h"

class QComboBox;
class QRadioButton;
class QPushButton;

namespace ui {
class Ui;
}

namespace dialing {

inline constexpr int kManualHelpContext = 5300;
inline constexpr int kManualNumberBox = 101;
inline constexpr int kFirstKeypadKey = 102;  // 102-113: 1-9, *, 0, #
inline constexpr int kManualClear = 114;
inline constexpr char kKeypadKeys[] = "123456789*0#";

class ManualDialDialog : public listview::FramedDialog {
  public:
    /// Works on `state` (kept for the program's run); `s` and `theUi` must outlive it.
    ManualDialDialog(ManualDial& state, const tv::AppSettings& s, ui::Ui& theUi, QWidget* owner);

    /// MANUALMSGPROC's commands: keypad keys 102-113, radio buttons 118-122, Clear 114,
    /// Dial 1, Cancel 2. Dial ends the dialog with 1 when there is a number to dial; Cancel
    /// ends it with 0.
    void command(int id);
    QComboBox* numberBox() const { return box_; }
    /// Puts `number` in the number box, as if typed (a number handed over by a tel: link).
    void setNumber(const QString& number);
    QRadioButton* affixButton(int id) const;
    QPushButton* keypadKey(int id) const;

  private:
    void dial();

    ManualDial& state_;
    const tv::AppSettings& s_;
    ui::Ui& ui_;
    QComboBox* box_ = nullptr;
    std::array<QPushButton*, 12> keys_{};
    std::array<QRadioButton*, kAffixButtons> affixes_{};
};

}  // namespace dialing

#pragma once
// REDIAL (Setup, Redial settings): redial on or off, the delay between attempts and the
// number of attempts. The arrow buttons change the values for use at once; Save writes the
// three keys.

#include "core/settings.h"
#include "listview/framed_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {
class Ui;
}

namespace dialing {

inline constexpr int kRedialHelpContext = 3080;
inline constexpr int kRedialMax = 99;
// Control ids.
inline constexpr int kRedialEnableBox = 101;
inline constexpr int kRedialDelayEdit = 106;
inline constexpr int kRedialDelayUp = 108;
inline constexpr int kRedialDelayDown = 109;
inline constexpr int kRedialAttemptsEdit = 111;
inline constexpr int kRedialAttemptsUp = 113;
inline constexpr int kRedialAttemptsDown = 114;
inline constexpr int kRedialHelpButton = 103;

class RedialDialog : public listview::FramedDialog {
  public:
    /// `s` and `theUi` must outlive the dialog.
    RedialDialog(tv::AppSettings& s, ui::Ui& theUi, QWidget* owner);

    /// REDIALMSGPROC's commands: the arrow buttons (108, 109, 113, 114), Save (1), Cancel (2),
    /// Help (103).
    void command(int id);
    QCheckBox* enableBox() const { return enable_; }
    QLineEdit* delayEdit() const { return delay_; }
    QLineEdit* attemptsEdit() const { return attempts_; }

  private:
    void step(QLineEdit* edit, int& value, int by);
    void save();

    tv::AppSettings& s_;
    ui::Ui& ui_;
    QCheckBox* enable_ = nullptr;
    QLineEdit* delay_ = nullptr;
    QLineEdit* attempts_ = nullptr;
};

}  // namespace dialing

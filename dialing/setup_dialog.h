#pragma once
// SETUP (Setup, Modem settings): the modem strings, the dial prefixes and suffixes, the
// port and speed, and the clipboard dial's prefix and suffix. Save writes every key to
// TVPX.INI and AppSettings; a list with nothing selected keeps its old value.

#include <QComboBox>
#include <QLineEdit>
#include <map>

#include "core/settings.h"
#include "dialing/setup_choices.h"
#include "listview/framed_dialog.h"

namespace ui {
class Ui;
}

namespace dialing {

inline constexpr int kSetupHelpContext = 3050;
inline constexpr int kSetupSaveButton = 112;
inline constexpr int kSetupHelpButton = 122;
inline constexpr int kSetupPortList = 103;
inline constexpr int kSetupSpeedList = 110;
inline constexpr int kSetupClipPrefixList = 147;
inline constexpr int kSetupClipSuffixList = 148;

class SetupDialog : public listview::FramedDialog {
  public:
    /// Shows the values of `s`; `devices` are the serial devices offered besides the COM
    /// names. `s` and `theUi` must outlive the dialog.
    SetupDialog(tv::AppSettings& s, ui::Ui& theUi, const std::vector<SerialDevice>& devices,
                QWidget* owner);

    /// The edit with control id `id` (102, 104, 105, 106, 108, 109, 113, 123).
    QLineEdit* edit(int id) const;
    /// The list with control id `id` (103, 110, 147, 148).
    QComboBox* list(int id) const;
    /// Save: writes every key; the dialog ends with 1. When a key cannot be written the
    /// user is told, AppSettings keeps the old values and the dialog stays.
    void save();

  private:
    QString listValue(int id, const QString& old) const;

    tv::AppSettings& s_;
    ui::Ui& ui_;
    std::map<int, QLineEdit*> edits_;
    std::map<int, QComboBox*> lists_;
};

/// Runs SETUP modally over `owner` with the devices present.
void RunSetupDialog(tv::AppSettings& s, ui::Ui& theUi, QWidget* owner);

}  // namespace dialing

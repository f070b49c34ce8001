#pragma once
// The display options: the eight switches of the display dialog, what ticking them means
// (the two window-placement boxes exclude each other; the scroll-bar and alphabet boxes
// mark a change that needs the list or the layout redone), and storing them in memory and
// in TVPX.INI.

#include <functional>

#include "listview/framed_dialog.h"

class QCheckBox;

namespace tv {
struct AppSettings;
class App;
}  // namespace tv

namespace listview {

// Check boxes of the dialog.
inline constexpr int kUserDefinedBox = 103;
inline constexpr int kWindowsDefaultBox = 104;
inline constexpr int kTimeDateBox = 105;
inline constexpr int kScrollBarBox = 106;
inline constexpr int kOnTopBox = 109;
inline constexpr int kTimeMinimisedBox = 110;
inline constexpr int kSoundBox = 112;
inline constexpr int kAlphabetBox = 115;
inline constexpr int kDisplaySave = 1;
inline constexpr int kDisplayCancel = 2;
inline constexpr int kDisplayHelp = 108;
inline constexpr int kDisplayHelpContext = 4001;

/// The eight switches, named after their settings keys.
struct DisplayOptions {
    bool Userdefined = false;
    bool Windowsdefault = true;
    bool Max = true;
    bool Min = false;
    bool Ontop = false;
    bool Scroll = false;
    bool Alpha = false;
    bool Sound = false;

    bool operator==(const DisplayOptions&) const = default;
};

/// The switches as the settings hold them (any value but 0 is on).
DisplayOptions DisplayOptionsOf(const tv::AppSettings& s);

/// The dialog's state without its widgets.
/// Invariant after every click: exactly one of Userdefined and Windowsdefault is on.
class DisplayOptionsForm {
  public:
    explicit DisplayOptionsForm(const DisplayOptions& start);

    /// Check box `id` was clicked and is now `checked`.
    void click(int id, bool checked);
    const DisplayOptions& options() const { return options_; }
    bool scrollChanged() const { return scrollMark_; }
    bool alphabetChanged() const { return alphaMark_; }
    /// Stores every switch in `s` and under its key in TVPX.INI. 0, or db::e4write when the
    /// settings file could not be written (the switches are in `s` all the same).
    [[nodiscard]] int save(tv::AppSettings& s) const;

  private:
    DisplayOptions options_;
    bool scrollMark_ = false;
    bool alphaMark_ = false;
};

/// The main window's height after the alphabet bar was switched: one pixel taller when it
/// is at least 220 high, else 0 (the window's minimum size then raises it).
int HeightAfterAlphabetSwitch(int height);

/// The display options dialog.
class DisplayOptionsDialog : public FramedDialog {
  public:
    /// `app` must outlive the dialog.
    DisplayOptionsDialog(tv::App& app, QWidget* owner);

    /// The dialog's command handling: a check box id (sent after the box toggled itself),
    /// Save (1), Cancel (2) or Help (108).
    void SIZEMSGPROC(int id);

    QCheckBox* box(int id) const;
    const DisplayOptionsForm& form() const { return form_; }

    /// Runs after Save stored the options (the list, heading and layout follow them).
    std::function<void(const DisplayOptionsForm&)> saved;

  private:
    void showForm();

    tv::App& app_;
    DisplayOptionsForm form_;
};

}  // namespace listview

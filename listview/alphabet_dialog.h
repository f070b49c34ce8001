#pragma once
// The "Alphabet Change" dialog: the letters of the alphabet bar and its button size.
// OK stores the letters (upper case) at once and the size when it is 10-30; a size out of
// range keeps the dialog open with a message. "&Default" fills in the defaults without
// storing anything.

#include <functional>

#include "listview/framed_dialog.h"

class QLineEdit;

namespace tv {
class App;
}

namespace listview {

inline constexpr int kAlphabetHelpContext = 532;

class AlphabetChangeDialog : public FramedDialog {
  public:
    // Control ids of the dialog.
    static constexpr int kLetters = 1001;
    static constexpr int kSize = 1026;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kDefault = 3;
    static constexpr int kHelp = 1024;

    /// `app` must outlive the dialog.
    AlphabetChangeDialog(tv::App& app, QWidget* owner);

    /// The dialog's command handling: a button id above.
    void ALPHACHANGEMSGPROC(int id);

    /// Runs after OK stored a valid size: repaint the bar and let the list erase once. The
    /// dialog then makes the main window one pixel taller so it lays out its children again.
    std::function<void()> applied;

    QLineEdit* lettersBox() const { return letters_; }
    QLineEdit* sizeBox() const { return size_; }

  private:
    tv::App& app_;
    QLineEdit* letters_;
    QLineEdit* size_;
};

}  // namespace listview

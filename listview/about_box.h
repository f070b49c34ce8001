#pragma once
// The About box "About Telvora C.E." (template ABOUTDIA): the program's name and version
// in a frame, the icon animation of AboutAnimation, and OK. A right click starts the
// bounce, a left click while bouncing goes back to the slide; closing stops both timers.

#include "listview/about_animation.h"
#include "listview/framed_dialog.h"

class QLabel;

namespace listview {

inline constexpr int kAboutFrame = 102;
inline constexpr int kAboutName = 902;
inline constexpr int kAboutVersion = 104;
inline constexpr int kAboutSecondIcon = 2206;
inline constexpr int kAboutFirstIcon = 1105;
inline constexpr int kAboutOk = 2;
inline constexpr char kAboutCaption[] = "About Telvora C.E.";

class AboutBox : public FramedDialog {
  public:
    /// The animation starts at once (timer 90).
    explicit AboutBox(QWidget* owner);

    /// OK (2) or Cancel: both timers stop and the box ends (1 for OK, 0 otherwise).
    void ABOUTDIAMSGPROC(int id);
    void done(int r) override;

    AboutAnimation& animation() { return animation_; }
    QLabel* icon(int id) const;

  protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* firstIcon_;
    QLabel* secondIcon_;
    AboutAnimation animation_;
};

}  // namespace listview

#pragma once
// The About box's animation: by default one icon slides right and the other slides back
// (timer 90); after a right click one icon bounces around the box over coloured stripes
// (timer 91) until a left click. The animation owns its two timers; each tick is a method
// tests call directly.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>

class QPainter;
class QTimer;
class QWidget;

namespace listview {

inline constexpr int TIMER_ABOUT_SLIDE = 90;
inline constexpr int TIMER_ABOUT_BOUNCE = 91;
inline constexpr int kAboutSlideMs = 75;
inline constexpr int kAboutBounceMs = 50;
inline constexpr int kSlideSteps = 30;  // slide positions 1-30
inline constexpr int kBounceRestartTicks = 2000;
inline constexpr int kIconSize = 32;

class AboutAnimation : public QObject {
  public:
    /// `box` is the dialog (its client rectangle bounds the animation); `slider` is icon
    /// 1105 (it slides forward and bounces), `returner` icon 2206 (it slides back). All
    /// must outlive the animation.
    AboutAnimation(QWidget* box, QWidget* slider, QWidget* returner);
    ~AboutAnimation() override;

    /// Opening: slide forward from the start; timer 90 runs.
    void start();
    /// OK, Cancel or closing: both timers stop.
    void stop();
    bool timerRunning(int id) const;

    /// One tick of timer 90 and of timer 91.
    void slideTick();
    void bounceTick();
    /// The right button pressed: only while sliding, the stripes and the bounce start.
    void rightButton();
    /// The left button pressed: only while bouncing, the slide starts again.
    void leftButton();

    /// Whether the box paints its stripes now (set by the bounce, cleared by the slide).
    bool stripesShown() const { return stripes_; }
    /// The stripes over `client`: blue lines from the left, red from the right, one pair
    /// every 4 pixels, 6 pixels wide (the box calls this from its paint).
    static void paintStripes(QPainter& p, const QRect& client);

    // State, for tests.
    bool slidingForward() const { return forward_; }
    int slidePosition() const { return forward_ ? p_ : q_; }
    QPoint bounceCentre() const { return {x_, y_}; }
    QPoint bounceStep() const { return {dx_, dy_}; }
    QSize bounceExtents() const { return {rx_, ry_}; }
    int bounceTicks() const { return ticks_; }

  private:
    void setUpBounce();

    QWidget* box_;
    QWidget* slider_;
    QWidget* returner_;
    std::unique_ptr<QTimer> slideTimer_;
    std::unique_ptr<QTimer> bounceTimer_;
    bool forward_ = true;
    int p_ = 0;  // forward position
    int q_ = 0;  // return position
    bool stripes_ = false;
    int x_ = 0, y_ = 0, dx_ = 1, dy_ = 1, rx_ = 0, ry_ = 0;
    QSize boxSize_;
    int ticks_ = 0;
};

}  // namespace listview

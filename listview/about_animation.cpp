/*
 * Moves two icons inside a box in one of two modes, each driven by its own timer. The slide
 * alternates a forward and a return pass through forward_, p_ and q_, while the bounce moves one
 * icon by a centre, a step and a radius that setUpBounce() derives from the box. The button
 * methods switch modes by stopping one timer before starting the other.
 */
#include "listview/about_animation.h"

#include <QPainter>
#include <QPen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace listview {

namespace {

// The screen's aspect values (pixel width and height relative to each other): square
// pixels, as on every display today.
constexpr int kAspectX = 36;
constexpr int kAspectY = 36;

}  // namespace

AboutAnimation::AboutAnimation(QWidget* box, QWidget* slider, QWidget* returner)
    : box_(box),
      slider_(slider),
      returner_(returner),
      slideTimer_(std::make_unique<QTimer>()),
      bounceTimer_(std::make_unique<QTimer>()) {
    slideTimer_->setInterval(kAboutSlideMs);
    bounceTimer_->setInterval(kAboutBounceMs);
    connect(slideTimer_.get(), &QTimer::timeout, this, &AboutAnimation::slideTick);
    connect(bounceTimer_.get(), &QTimer::timeout, this, &AboutAnimation::bounceTick);
}

// Defined here because the header only declares QTimer, and unique_ptr needs the complete type to
// delete it.
AboutAnimation::~AboutAnimation() = default;

void AboutAnimation::start() {
    forward_ = true;
    p_ = 0;
    slideTimer_->start();
}

void AboutAnimation::stop() {
    slideTimer_->stop();
    bounceTimer_->stop();
}

bool AboutAnimation::timerRunning(int id) const {
    if (id == TIMER_ABOUT_SLIDE)
        return slideTimer_->isActive();
    if (id == TIMER_ABOUT_BOUNCE)
        return bounceTimer_->isActive();
    return false;
}

void AboutAnimation::slideTick() {
    const QRect r = box_->rect();
    if (forward_) {
        returner_->hide();
        slider_->show();
        ++p_;
        slider_->setGeometry(r.left() + p_ + 30, r.bottom() - 62, kIconSize, kIconSize);
        // At position 30 the second icon takes over on the same spot and comes back through 29
        // down to 1. p_ then restarts at 1, so later forward passes first show position 2.
        if (p_ >= kSlideSteps) {
            forward_ = false;
            q_ = kSlideSteps;
            returner_->setGeometry(slider_->geometry());
            returner_->show();
            slider_->hide();
        }
        return;
    }
    --q_;
    returner_->setGeometry(r.left() + q_ + 30, r.bottom() - 62, kIconSize, kIconSize);
    if (q_ <= 1) {
        forward_ = true;
        p_ = 1;
    }
}

void AboutAnimation::rightButton() {
    if (!slideTimer_->isActive())
        return;
    slideTimer_->stop();
    setUpBounce();
    slider_->show();
    bounceTimer_->start();
}

void AboutAnimation::leftButton() {
    if (!bounceTimer_->isActive())
        return;
    bounceTimer_->stop();
    slider_->hide();
    returner_->hide();
    stripes_ = false;
    slideTimer_->start();
    box_->update();
}

void AboutAnimation::setUpBounce() {
    slider_->hide();
    returner_->hide();
    slider_->move(-33, -33);
    returner_->move(-33, -33);
    // Must be set before repaint(), which paints at once and asks whether the stripes are shown.
    stripes_ = true;
    box_->repaint();
    const QRect r = box_->rect();
    x_ = r.right() / 2;
    y_ = r.bottom() / 2;
    // The equal aspect values cancel out. In a 300 by 180 box, right is 299 and bottom 179, so e
    // is 179 * 36 / 16 = 402, both radii are 11, both steps 2 and boxSize_ is 26 by 26. The lower
    // limit of 1 keeps the icon moving in a tiny box.
    const int e = std::min(r.right() * kAspectX, r.bottom() * kAspectY) / 16;
    rx_ = e / kAspectX;
    ry_ = e / kAspectY;
    dx_ = std::max(1, rx_ / 4);
    dy_ = std::max(1, ry_ / 4);
    boxSize_ = QSize(2 * dx_ + 2 * rx_, 2 * dy_ + 2 * ry_);
    ticks_ = 0;
}

void AboutAnimation::bounceTick() {
    const QRect r = box_->rect();
    slider_->setGeometry(x_ - boxSize_.width() / 2, y_ - boxSize_.height() / 2, kIconSize,
                         kIconSize);
    y_ += dy_;
    x_ += dx_;
    // The step turns once the new centre plus or minus the radius reaches an edge: x_ runs from
    // 149 in steps of 2 to 289, where 289 + 11 passes 299 and dx_ becomes -2.
    if (x_ + rx_ >= r.right() || x_ - rx_ <= 0)
        dx_ = -dx_;
    if (y_ + ry_ >= r.bottom() || y_ - ry_ <= 0)
        dy_ = -dy_;
    if (++ticks_ >= kBounceRestartTicks) {
        setUpBounce();
        slider_->show();
    }
}

void AboutAnimation::paintStripes(QPainter& p, const QRect& r) {
    const QPen blue(Qt::blue, 6);
    const QPen red(Qt::red, 6);
    // Pens 6 pixels wide at a step of 4 overlap, so later lines cover part of the earlier ones.
    for (int c = 0; c < r.right(); c += 4) {
        p.setPen(blue);
        p.drawLine(r.left() + c, r.top(), r.left() + c + 1, r.bottom());
        p.setPen(red);
        p.drawLine(r.right() - (c + 2), r.top(), r.right() - (c + 3), r.bottom());
    }
}

}  // namespace listview

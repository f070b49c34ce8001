/*
 * Builds a small fixed dialog with a text frame, an OK button and two icon labels, and hands the
 * labels to an animation that starts at once. Mouse presses on the box reach the animation through
 * the event filter, and the paint event asks it whether to draw stripes. Closing goes through
 * done(), which stops the animation before the base class ends the dialog.
 */
#include "listview/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/command_ids.h"
#include "listview/dialog_look.h"
#include "listview/pictures.h"

namespace listview {

namespace {

// The icon starts hidden at -33, which puts its 32 pixels wholly outside the box until the
// animation places it.
QLabel* makeIcon(QWidget* parent, int id, const char* picture, const char* name) {
    auto* icon = new QLabel(parent);
    icon->setProperty("controlId", id);
    icon->setPixmap(Picture(QString::fromLatin1(picture), QSize(kIconSize, kIconSize)));
    icon->setAccessibleName(QString::fromLatin1(name));
    icon->setGeometry(-33, -33, kIconSize, kIconSize);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks reach the box
    icon->hide();
    return icon;
}

}  // namespace

// animation_ takes the icon pointers, so the class must keep declaring it after them. On
// destruction it goes first, before QWidget deletes the child labels it points to.
AboutBox::AboutBox(QWidget* owner)
    : FramedDialog(owner),
      firstIcon_(makeIcon(this, kAboutFirstIcon, "Telvora1", "Telvora icon")),
      secondIcon_(makeIcon(this, kAboutSecondIcon, "Telvora4", "Telvora icon")),
      animation_(this, firstIcon_, secondIcon_) {
    setWindowTitle(QString::fromLatin1(kAboutCaption));
    setProperty("helpContext", cmd::About);  // F1 opens the About topic
    setFixedSize(300, 180);
    QFont font = ChromeFont(QStringLiteral("MS Sans Serif"), 13, 400);

    auto* frame = new QFrame(this);
    frame->setProperty("controlId", kAboutFrame);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(20, 16, 260, 64);
    // The name stays readable over the stripes of the bounce.
    frame->setAutoFillBackground(true);
    QPalette grey = frame->palette();
    grey.setColor(QPalette::Window, kDialogGrey);
    frame->setPalette(grey);
    auto* text = new QVBoxLayout(frame);
    const std::pair<int, const char*> lines[] = {{kAboutName, "Telvora Corporate Edition"},
                                                 {kAboutVersion, "Version 2.0 - NetWork"}};
    for (const auto& [id, line] : lines) {
        auto* label = new QLabel(QString::fromLatin1(line), frame);
        label->setProperty("controlId", id);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(font);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->addWidget(label);
    }
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setProperty("controlId", kAboutOk);
    ok->setDefault(true);
    ok->setGeometry(200, 126, 80, 26);
    connect(ok, &QPushButton::clicked, this, [this] { ABOUTDIAMSGPROC(kAboutOk); });

    // The frame was created after the icons and would cover them, so they are lifted above it.
    firstIcon_->raise();
    secondIcon_->raise();
    // Qt calls the filter installed last first, so this one sees a press ahead of those put on the
    // box earlier.
    installEventFilter(this);  // before the drag-move filter: the clicks steer the icons
    animation_.start();
}

QLabel* AboutBox::icon(int id) const {
    return id == kAboutFirstIcon ? firstIcon_ : id == kAboutSecondIcon ? secondIcon_ : nullptr;
}

void AboutBox::ABOUTDIAMSGPROC(int id) {
    done(id == kAboutOk ? 1 : 0);
}

// QDialog's accept() and reject() also finish through done(), so stopping the timers here covers
// those ways out as well as OK.
void AboutBox::done(int r) {
    animation_.stop();
    FramedDialog::done(r);
}

void AboutBox::paintEvent(QPaintEvent* e) {
    FramedDialog::paintEvent(e);
    // The stripes go over the background the base class painted; child widgets are drawn
    // afterwards and stay on top.
    if (animation_.stripesShown()) {
        QPainter p(this);
        AboutAnimation::paintStripes(p, rect());
    }
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton) {
            animation_.rightButton();
            return true;
        }
        // A right press is consumed even while the bounce runs, when rightButton() does nothing. A
        // left press is consumed only during the bounce; while sliding it goes on to the base
        // class.
        if (m->button() == Qt::LeftButton && animation_.timerRunning(TIMER_ABOUT_BOUNCE)) {
            animation_.leftButton();
            return true;
        }
    }
    return FramedDialog::eventFilter(watched, event);
}

}  // namespace listview

#include "listview/picture_button.h"

#include <QPainter>

#include "listview/pictures.h"

namespace listview {

PictureButton::PictureButton(int id, const QString& up, const QString& pressed,
                             const QString& disabled, QWidget* parent)
    : QAbstractButton(parent), id_(id), up_(up), pressed_(pressed), disabled_(disabled) {
    setFocusPolicy(Qt::NoFocus);
}

QString PictureButton::shownPicture() const {
    if (!isEnabled() && !disabled_.isEmpty())
        return disabled_;
    if (isDown())
        return pressed_;
    return up_;
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setClipRect(rect());
    p.drawPixmap(0, 0, Picture(shownPicture()));
    // A button without a disabled picture is greyed over its up picture, so a command whose
    // part is not there yet does not look clickable.
    if (!isEnabled() && disabled_.isEmpty())
        p.fillRect(rect(), QColor(192, 192, 192, 150));
}

}  // namespace listview

/*
 * Draws a strip of letter buttons and turns a completed click into a call of typeAhead. The layout
 * is computed afresh from the settings each time, so painting and hit testing agree. A press
 * records the letter, moves switch its pressed look on and off, and the release acts only if that
 * look is still on.
 */
#include "listview/alphabet_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/app.h"
#include "listview/alphabet_layout.h"
#include "listview/dialog_look.h"

namespace listview {

AlphabetBar::AlphabetBar(tv::App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setFocusPolicy(Qt::NoFocus);
    // Qt does not clear the background of an opaque widget, so paintEvent() has to fill the whole
    // bar itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

std::vector<QRect> AlphabetBar::letterRects() const {
    return AlphabetLetterRects(app_.settings.Alphabet, app_.settings.Bottons, height());
}

void AlphabetBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kDialogGrey);
    const int size = app_.settings.Bottons;
    p.setFont(ChromeFont(QStringLiteral("Arial"), size - 4, 600));
    const QString& letters = app_.settings.Alphabet;
    const std::vector<QRect> rects = letterRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const QRect& r = rects[i];
        p.fillRect(r, kDialogGrey);
        p.setPen(Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(kShadowGrey);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.setPen(Qt::black);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom() - 1);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, letters.mid(static_cast<int>(i), 1));
        if (shownPressed_ && static_cast<int>(i) == pressed_) {
            p.save();
            // XOR with white inverts the button, turning its black letter white. The save and
            // restore keep this mode from affecting the next letters.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.fillRect(r, Qt::white);
            p.restore();
        }
    }
}

void AlphabetBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    tracking_ = false;
    shownPressed_ = false;
    const std::vector<QRect> rects = letterRects();
    pressed_ = AlphabetLetterAt(rects, e->position().toPoint());
    if (pressed_ < 0)
        return;
    shownPressed_ = true;
    tracking_ = true;
    update(rects[static_cast<std::size_t>(pressed_)]);
}

void AlphabetBar::mouseMoveEvent(QMouseEvent* e) {
    if (!tracking_)
        return;
    const std::vector<QRect> rects = letterRects();
    // The press kept only an index; the settings may have changed since and left fewer rectangles.
    if (pressed_ >= static_cast<int>(rects.size()))
        return;
    const QRect& r = rects[static_cast<std::size_t>(pressed_)];
    const bool inside = r.contains(e->position().toPoint());
    if (inside != shownPressed_) {
        shownPressed_ = inside;
        update(r);
    }
}

void AlphabetBar::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const QString& letters = app_.settings.Alphabet;
    // Dragging off the letter has cleared shownPressed_, so nothing runs then; dragging back on
    // sets it again, because tracking_ lasts until the release.
    if (tracking_ && shownPressed_ && pressed_ >= 0 && pressed_ < letters.size()) {
        shownPressed_ = false;
        update();
        // Calling an empty std::function would throw, so an unset callback is skipped.
        if (typeAhead)
            typeAhead(letters[pressed_]);
    }
    tracking_ = false;
    shownPressed_ = false;
}

// NoFocus stops clicks and Tab, but code can still give the bar the focus; it is then passed on,
// if a list widget was set.
void AlphabetBar::focusInEvent(QFocusEvent*) {
    if (listWidget_)
        listWidget_->setFocus();
}

const QString& AlphabetBar::letters() const {
    return app_.settings.Alphabet;
}

}  // namespace listview

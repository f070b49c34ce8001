/*
 * Paints the three panes of the strip and keeps the time texts they show. A pane stores only its
 * id and asks the strip for its text and drawing at paint time, so new state becomes visible once
 * that pane gets an update(). ClockUpdate renews the time texts first, then the icon or the clock
 * pane, and last drops a stale status text.
 */
#include "listview/status_strip.h"
#include "core/command_ids.h"

#include <QPainter>

#include "core/app.h"
#include "listview/dialog_look.h"
#include "listview/minimised_icon.h"

namespace listview {

StatusPane::StatusPane(StatusStrip& strip, int id, QWidget* parent)
    : QWidget(parent), strip_(strip), id_(id) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);  // disabled panes: clicks reach the window
    setFocusPolicy(Qt::NoFocus);
}

void StatusPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    strip_.paintPane(p, id_, rect());
}

StatusStrip::StatusStrip(tv::App& app, QWidget* mainWindow) : app_(app), main_(mainWindow) {
    for (int i = 0; i < 3; ++i)
        panes_[i] = new StatusPane(*this, ctl::StatusStrip + i, mainWindow);
    clock_ = MakeClockTexts(std::time(nullptr));
}

StatusPane* StatusStrip::pane(int id) const {
    if (id < ctl::StatusStrip || id > ctl::StatusText)
        return nullptr;
    // Relies on the three pane ids being consecutive: 4013 - 4011 gives index 2.
    return panes_[static_cast<std::size_t>(id - ctl::StatusStrip)];
}

void StatusStrip::paintPane(QPainter& p, int id, const QRect& r) const {
    // The panes are marked opaque, so Qt erases nothing beneath them and the whole rectangle must
    // be filled before drawing.
    p.fillRect(r, kDialogGrey);
    if (id == ctl::StatusStrip) {
        p.setPen(Qt::white);
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        return;
    }
    const QString text = paneText(id);
    if (!text.isEmpty())
        PaintEmbossedText(p, r, text);
}

QString StatusStrip::paneText(int id) const {
    switch (id) {
        case ctl::StatusClock:
            return app_.settings.Max ? clock_.longTime : QString();
        case ctl::StatusText:
            return app_.statusText;
        default:
            return {};
    }
}

QString StatusPane::text() const {
    return strip_.paneText(id_);
}

void StatusStrip::ClockUpdate(std::time_t now) {
    // Must come before the icon is made, because windowIcon reads clock_.shortTime.
    clock_ = MakeClockTexts(now);
    const bool minimised = main_ && main_->isMinimized();
    if (main_ && app_.settings.Min && minimised)
        main_->setWindowIcon(windowIcon(true));
    if (!minimised)
        panes_[1]->update();
    // A transient text (menu help, a modem response ...) has gone stale by now: the record
    // count comes back. A text of one character is left alone.
    if (app_.statusText.size() > 1 && app_.statusText != app_.restingStatusText) {
        app_.statusText = app_.restingStatusText;
        repaintStatus();
    }
}

void StatusStrip::repaintStatus() {
    panes_[2]->update();
}

QIcon StatusStrip::windowIcon(bool withTime) const {
    return MinimisedIcon(app_.instanceNumber, withTime && app_.settings.Min != 0, clock_.shortTime);
}

}  // namespace listview

#pragma once
// The status strip along the bottom of the main window: a white line across the window
// (pane 4011), the date and time (pane 4012, when "Max" of section "Time" is on) and the
// status text (pane 4013), both embossed. The clock update renews the time texts every
// minute (the main window's timer 2) and when the window is resized or activated; it also
// renews the minimised window's icon when that shows the time.

#include <QIcon>
#include <QWidget>
#include <array>
#include <ctime>

#include "core/command_ids.h"
#include "listview/clock_texts.h"

namespace tv {
class App;
}

namespace listview {

class StatusStrip;

/// One pane of the strip; it paints what the strip says.
class StatusPane : public QWidget {
  public:
    StatusPane(StatusStrip& strip, int id, QWidget* parent);
    int id() const { return id_; }
    /// What the pane shows now (empty for the line across the window).
    QString text() const;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    StatusStrip& strip_;
    int id_;
};

class StatusStrip {
  public:
    /// Makes the three panes as children of `mainWindow`; `app` must outlive the strip.
    StatusStrip(tv::App& app, QWidget* mainWindow);

    /// Panes 4011, 4012, 4013, in that order (the main window lays them out).
    std::array<QWidget*, 3> panes() const { return {panes_[0], panes_[1], panes_[2]}; }
    StatusPane* pane(int id) const;

    /// The clock update at local time `now`: new time texts; the minimised window's icon
    /// renewed when it shows the time; pane 4012 repainted when the window is not
    /// minimised; a status text of more than one character other than the resting one (the
    /// record count) replaced by the resting one and pane 4013 repainted.
    void ClockUpdate(std::time_t now);
    void ClockUpdate() { ClockUpdate(std::time(nullptr)); }

    const ClockTexts& clock() const { return clock_; }
    /// Repaints the status text pane (4013).
    void repaintStatus();
    /// The icon the main window shows while minimised (the time face or the instance's icon).
    QIcon windowIcon(bool withTime) const;

    /// Draws pane `id` into `r` (the owner-draw request of 4011, 4012, 4013).
    void paintPane(QPainter& p, int id, const QRect& r) const;
    /// The text pane `id` shows now.
    QString paneText(int id) const;

  private:
    tv::App& app_;
    QWidget* main_;
    std::array<StatusPane*, 3> panes_{};
    ClockTexts clock_;
};

}  // namespace listview

#pragma once
// DialSession: the state of one call from the dial command until its dial box closes, and
// the conversation with the modem that goes with it: init string, dial command, the
// replies, redial of busy numbers, the pick-up alert, the hang-up and its confirmation, and
// the connect clock. It owns the serial link and the four timers of dialing; each timer's
// tick is a public method, so tests run the sequence tick by tick.
//
// The dial box's state (texts, which buttons are enabled, which is the default) is kept
// here as DialBoxState; the window (DialBox) shows it and sends the user's commands back.
// Once the box is closed nothing writes to it again.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "calllog/call_entry.h"
#include "core/settings.h"
#include "dialing/call_plan.h"
#include "dialing/modem_link.h"

class QWidget;

namespace ui {
class Ui;
}

namespace dialing {

// Timer ids of dialing, with their periods.
inline constexpr int TIMER_POLL = 1;    // serial poll
inline constexpr int TIMER_REDIAL = 3;  // redial countdown
inline constexpr int TIMER_HANGUP = 4;  // hang-up confirmation
inline constexpr int TIMER_CLOCK = 6;   // connect clock
inline constexpr int kPollPeriodMs = 500;
inline constexpr int kRedialPeriodMs = 1000;
inline constexpr int kHangUpPeriodMs = 500;
inline constexpr int kClockPeriodMs = 1000;

/// Most bytes one poll reads.
inline constexpr int kPollReadMax = 80;
/// Most bytes one hang-up confirmation tick reads.
inline constexpr int kConfirmReadMax = 40;
/// Ticks after which the hang-up is taken as done without an answer.
inline constexpr int kHangUpTicks = 7;

// Controls of the dial box the session addresses (the window's ids).
inline constexpr int kPickUpButton = 0;
inline constexpr int kSaveExitButton = 1;
inline constexpr int kStopTimerButton = 2;
inline constexpr int kNotesButton = 3;

inline constexpr char kDialingText[] = "Dialing...";
inline constexpr char kConnectedText[] = "Connected to ...";
inline constexpr char kModemErrorCaption[] = "Modem Error \"MODEMTALK\"";
inline constexpr char kModemErrorText[] = " Please check the Modem Setup Strings ";
inline constexpr char kModemResponsePrefix[] = "Modem Response:  ";
inline constexpr char kNotDialableText[] =
    "This number cannot be dialled!\nIt holds a character that the modem would take as a "
    "command.";
inline constexpr char kModemLostText[] =
    "The modem is no longer connected!\nThe call can still be saved with Save / Exit.";

/// What the dial box shows.
struct DialBoxState {
    bool open = false;
    QString status;   // control 102
    QString attempt;  // control 103
    QString clock;    // control 106
    QString callerText;
    QString attachedNote;
    QString callNote;  // the note typed for this call (the box's edit), logged at Save / Exit
    bool pickUpEnabled = false;
    bool pickUpDefault = false;  // else Save / Exit is the default button
    bool stopTimerEnabled = false;
};

/// "Delay until next attempt  05  seconds" for 5.
QString RedialText(int seconds);
/// "Dialing attempt No:  2 " for 2.
QString AttemptText(int attempt);
/// The connect time of a clock at `hours`:`minutes`:`seconds`: "m:ss" below an hour, else
/// "h:mm:ss".
QString ConnectTimeText(int hours, int minutes, int seconds);

class DialSession : public QObject {
    Q_OBJECT
  public:
    /// `settings` and `theUi` must outlive the session.
    DialSession(tv::AppSettings& settings, ui::Ui& theUi, QObject* parent = nullptr);
    ~DialSession() override;

    // ---- the call ----

    /// Starts the call of `plan` in a new dial box: attempt 1; a command that may not be
    /// sent shows kNotDialableText and leaves the box without modem activity; otherwise
    /// opens the port (string 47 or 48 when it fails, again no modem activity), starts the
    /// poll and writes the init string. A hang-up still being confirmed is given up first and
    /// its port reused. Does nothing while a box is open.
    void start(const CallPlan& plan);
    /// Pick up: the modem hangs up and the clock starts (not for a replaced number).
    void pickUp();
    /// Save / Exit (by the user, or by the sequence itself after BUSY): hangs up unless
    /// done, writes the call with the box's note to the call log (a failure is shown),
    /// closes the box.
    void saveExit();
    /// Stop Timer: freezes the clock (only while it runs).
    void stopTimer();
    /// The program ends: every timer stops and the port closes without a hang-up string.
    void closeAtExit();

    // ---- the timers' ticks ----
    void pollTick();           // TIMER_POLL
    void redialTick();         // TIMER_REDIAL
    void confirmHangUpTick();  // TIMER_HANGUP
    void clockTick();          // TIMER_CLOCK
    bool timerRunning(int id) const;

    // ---- state ----
    const DialBoxState& box() const { return box_; }
    bool boxOpen() const { return box_.open; }
    const CallPlan& plan() const { return plan_; }
    ModemLink& link() { return link_; }
    bool awaitingInitReply() const { return awaitingInitReply_; }
    bool awaitingDialReply() const { return awaitingDialReply_; }
    bool pickUpAlert() const { return pickUpAlert_; }
    bool clockRunning() const { return clockRunning_; }
    int attemptNo() const { return attemptNo_; }
    int hangUpRetries() const { return hangUpRetries_; }
    const QString& connectTimeText() const { return connectTimeText_; }
    /// The box's edit changed: `text` is the call's note now (kept while the box is open;
    /// the next call starts without one). The box hands it over, so Save / Exit logs it
    /// even when the box is gone by then.
    void setCallNote(const QString& text) {
        if (box_.open)
            box_.callNote = text;
    }

    /// The owner of the session's message boxes (the main window).
    QWidget* owner = nullptr;
    /// Shows the modem's answer in the status panel.
    std::function<void(const QString&)> showModemResponse;
    /// Flashes the main window (the pick-up alert).
    std::function<void()> flashMainWindow;

  signals:
    /// The box's state changed; `focus` is the control to focus, or -1.
    void boxChanged(int focus);
    /// The box closed (after Save / Exit).
    void boxClosed();

  private:
    QTimer& timer(int id);
    const QTimer& timer(int id) const;
    void startTimer(int id);
    void killTimer(int id);
    void changed(int focus = -1);
    void report(const QString& text, const QString& caption);
    void reportLink(int result);

    bool openPort();
    void closePort();
    void sendInitString();
    void sendDialCommand();
    void hangUpModem();
    void linkLost();
    void handleReply(const QByteArray& raw);
    void initReply(const QByteArray& text);
    void dialReply(const QByteArray& text);
    void tickStep();
    void makePickUpDefault();
    void nextAttempt();
    void resetClock();
    tv::CallEntry entryOfCall() const;

    tv::AppSettings& settings_;
    ui::Ui& ui_;
    ModemLink link_;
    QTimer poll_, redial_, hangUp_, clock_;

    CallPlan plan_;
    DialBoxState box_;
    QByteArray dialCommand_;
    bool portOpen_ = false;  // the link was opened for this program and not yet closed
    bool awaitingInitReply_ = false;
    bool awaitingDialReply_ = false;
    bool pickUpAlert_ = false;
    bool boxActive_ = false;
    bool hungUp_ = false;
    bool clockRunning_ = false;
    int tickCount_ = 0;
    int attemptNo_ = 0;
    int hangUpRetries_ = 0;
    int clockSeconds_ = 0, clockMinutes_ = 0, clockHours_ = 0;
    QString connectTimeText_;
    QByteArray pending_;   // the start of a reply whose end has not come yet
    QByteArray echo_;      // the line last written, until an echoing modem sent it back
    bool ending_ = false;  // Save / Exit is running
};

}  // namespace dialing

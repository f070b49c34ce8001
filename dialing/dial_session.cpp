/*
 * Runs one outgoing call through a modem, driven by four timers. start opens the port and writes
 * the init string; the poll timer reads replies, and handleReply passes each to initReply, which
 * sends the dial command, or to dialReply, which acts on the result. BUSY leads to a countdown and
 * nextAttempt, or to saveExit, which logs the call and closes the box. The awaiting flags decide
 * what a reply means. box_ holds what the window shows, and changed() announces each step. After a
 * hang-up a separate timer waits for the modem's OK before the port closes.
 */
#include "dialing/dial_session.h"

#include <utility>

#include "calllog/call_log.h"
#include "calllog/log_messages.h"
#include "dialing/dial_command.h"
#include "dialing/port_name.h"
#include "platform/ansi_text.h"
#include "platform/ui.h"
#include "resources/strings.h"

namespace dialing {
namespace {

// The replies of a Hayes modem the sequence acts on, verbal and numeric.
struct Reply {
    const char* verbal;
    const char* numeric;
};
const Reply kOk{"OK", "0"};
const Reply kNoDialTone{"NO DIAL TONE", "6"};
const Reply kBusy{"BUSY", "7"};
const Reply kError{"ERROR", "4"};
const Reply kRingingReplies[] = {{"RING", "2"}, {"RINGING", "11"}, {"VOICE", "12"}};

// Compares the whole text, so line ends and any echo must be gone before a reply gets here.
bool is(const QByteArray& text, const Reply& r) {
    return text == r.verbal || text == r.numeric;
}

bool endsLine(const QByteArray& bytes) {
    return bytes.endsWith('\r') || bytes.endsWith('\n');
}

}  // namespace

QString RedialText(int seconds) {
    return QStringLiteral("Delay until next attempt  %1  seconds")
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

QString AttemptText(int attempt) {
    return QStringLiteral("Dialing attempt No:  %1 ").arg(attempt);
}

// Minutes are padded only behind an hour: 0, 3, 7 gives "3:07" and 1, 3, 7 gives "1:03:07".
QString ConnectTimeText(int hours, int minutes, int seconds) {
    if (hours < 1)
        return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

// Sets the periods and connections only; no timer runs until a call needs it.
DialSession::DialSession(tv::AppSettings& settings, ui::Ui& theUi, QObject* parent)
    : QObject(parent), settings_(settings), ui_(theUi) {
    const std::pair<QTimer*, int> periods[] = {{&poll_, kPollPeriodMs},
                                               {&redial_, kRedialPeriodMs},
                                               {&hangUp_, kHangUpPeriodMs},
                                               {&clock_, kClockPeriodMs}};
    for (auto [t, ms] : periods)
        t->setInterval(ms);
    connect(&poll_, &QTimer::timeout, this, &DialSession::pollTick);
    connect(&redial_, &QTimer::timeout, this, &DialSession::redialTick);
    connect(&hangUp_, &QTimer::timeout, this, &DialSession::confirmHangUpTick);
    connect(&clock_, &QTimer::timeout, this, &DialSession::clockTick);
}

DialSession::~DialSession() {
    closeAtExit();
}

// Ends without a hang-up command or a log entry. closePort stops the other two timers, so after
// this none of the four can tick.
void DialSession::closeAtExit() {
    killTimer(TIMER_REDIAL);
    killTimer(TIMER_CLOCK);
    clockRunning_ = false;
    closePort();
}

// ---- timers ----

const QTimer& DialSession::timer(int id) const {
    switch (id) {
        case TIMER_POLL:
            return poll_;
        case TIMER_REDIAL:
            return redial_;
        case TIMER_HANGUP:
            return hangUp_;
        // Any id other than the three above means the clock.
        default:
            return clock_;
    }
}

QTimer& DialSession::timer(int id) {
    return const_cast<QTimer&>(std::as_const(*this).timer(id));
}

// Hides QObject's function of the same name, as killTimer below does. The ids here choose one of
// the four QTimer members and are not Qt timer ids.
void DialSession::startTimer(int id) {
    timer(id).start();
}

void DialSession::killTimer(int id) {
    timer(id).stop();
}

bool DialSession::timerRunning(int id) const {
    return timer(id).isActive();
}

// ---- the box ----

void DialSession::changed(int focus) {
    if (box_.open)
        emit boxChanged(focus);
}

void DialSession::report(const QString& text, const QString& caption) {
    ui_.messageBox(owner, text, caption, ui::MB_OK | ui::MB_ICONQUESTION);
}

void DialSession::reportLink(int result) {
    // A failed result is also the id of the string that describes it.
    if (result != kLinkOk)
        report(res::LoadString(result), res::LoadString(res::kCaptionError));
}

void DialSession::makePickUpDefault() {
    // Only while the box is there: the sequence may end the call before it gets here.
    if (!box_.open)
        return;
    box_.pickUpEnabled = true;
    box_.pickUpDefault = true;
    changed(kPickUpButton);
}

void DialSession::start(const CallPlan& plan) {
    if (box_.open)
        return;
    plan_ = plan;
    box_ = DialBoxState{};
    box_.open = true;
    box_.status = QString::fromLatin1(kDialingText);
    box_.callerText = plan.callerText;
    box_.attachedNote = plan.attachedNote;
    hungUp_ = false;
    clockRunning_ = false;
    resetClock();
    pending_.clear();
    attemptNo_ = 1;
    boxActive_ = true;
    changed(kSaveExitButton);

    // The previous call's hang-up may still be waiting for its OK: this call takes the
    // port over, or that confirmation would read the new init's OK and close the port.
    if (hangUp_.isActive()) {
        killTimer(TIMER_HANGUP);
        hangUpRetries_ = 0;
    }

    dialCommand_ = DialCommand(settings_.ModemDial, plan.dialBody);
    // Nothing has been written yet. The box stays open after the message, so the call can still be
    // ended through saveExit.
    if (!IsDialable(dialCommand_)) {
        report(QString::fromLatin1(kNotDialableText), res::LoadString(res::kCaptionError));
        return;
    }
    if (openPort()) {
        startTimer(TIMER_POLL);
        sendInitString();
    }
}

void DialSession::pickUp() {
    if (!box_.open)
        return;
    // With a replaced number the status stays as it was and, further down, the clock does not
    // start, so no connect time is logged.
    if (!plan_.numberReplaced)
        box_.status = QString::fromLatin1(kConnectedText);
    box_.stopTimerEnabled = true;
    box_.pickUpEnabled = false;
    box_.pickUpDefault = false;
    // Must come before hangUpModem, which would otherwise, with redial on, keep the port open for
    // another attempt.
    boxActive_ = false;
    killTimer(TIMER_REDIAL);
    if (!hungUp_)
        hangUpModem();
    hungUp_ = true;
    if (!plan_.numberReplaced) {
        startTimer(TIMER_CLOCK);
        clockRunning_ = true;
    }
    changed(kSaveExitButton);
}

// Leaves connectTimeText_ alone: the time reached here is the one saveExit logs.
void DialSession::stopTimer() {
    if (!box_.open || !clockRunning_)
        return;
    killTimer(TIMER_CLOCK);
    clockRunning_ = false;
    box_.stopTimerEnabled = false;
    changed(kSaveExitButton);
}

void DialSession::saveExit() {
    if (!box_.open || ending_)
        return;
    // Keeps a second call out until the box is closed, so that the call is logged once even if a
    // command arrives while a failure message is up.
    ending_ = true;
    boxActive_ = false;
    killTimer(TIMER_CLOCK);
    killTimer(TIMER_REDIAL);
    clockRunning_ = false;
    // After pickUp the modem has already been hung up, and its confirmation may still be running.
    if (!hungUp_)
        hangUpModem();
    hungUp_ = true;

    // The call as it was dialled, whatever the list and the number choice show now.
    const tv::CallEntry entry = entryOfCall();
    std::string why;
    if (const int rc = tv::LogCall(entry, &why))
        tv::ShowLogCallFailed(owner, rc, why);

    // Only after entryOfCall has read the connect time, which this clears.
    resetClock();
    box_.open = false;
    ending_ = false;
    // Sent last, when box_.open is already false, so a receiver may start the next call.
    emit boxClosed();
}

// Takes the call from plan_, and only the note from the box. The connect time is empty when the
// clock never ticked.
tv::CallEntry DialSession::entryOfCall() const {
    auto bytes = [](const QString& t) { return ansi::Encode(t).toStdString(); };
    tv::CallEntry e;
    e.mode = plan_.mode;
    e.lastName = bytes(plan_.lastName);
    e.firstName = bytes(plan_.firstName);
    e.company = bytes(plan_.company);
    e.recno = plan_.recno;
    e.number = bytes(plan_.number);
    e.connectTime = bytes(connectTimeText_);
    e.note = bytes(box_.callNote);
    tv::StampCallEnd(e);
    return e;
}

// ---- the port ----

bool DialSession::openPort() {
    const int result = link_.open(PortDevice(settings_), LineSpeed(settings_.Baud));
    if (result != kLinkOk) {
        portOpen_ = false;
        reportLink(result);
        return false;
    }
    portOpen_ = true;
    return true;
}

// Stops both timers that read the link before closing it. awaitingInitReply_ is not cleared here;
// linkLost does that itself.
void DialSession::closePort() {
    killTimer(TIMER_POLL);
    killTimer(TIMER_HANGUP);
    link_.close();
    portOpen_ = false;
    awaitingDialReply_ = false;
    hangUpRetries_ = 0;
}

void DialSession::sendInitString() {
    awaitingInitReply_ = true;
    link_.flush();
    pending_.clear();
    // Kept without the CR, because handleReply compares it with text whose line ends have been
    // removed.
    echo_ = ansi::Encode(settings_.ModemInit);
    reportLink(link_.write(echo_ + '\r'));
}

void DialSession::sendDialCommand() {
    // Written whole: a command cut short would run together with the next one.
    reportLink(link_.write(dialCommand_));
    echo_ = dialCommand_.chopped(1);
    awaitingInitReply_ = false;
    awaitingDialReply_ = true;
}

// The poll stops first, which leaves confirmHangUpTick as the only reader of the link, and the
// flags are cleared so that no later text counts as a reply to the old command.
void DialSession::hangUpModem() {
    killTimer(TIMER_POLL);
    awaitingDialReply_ = false;
    awaitingInitReply_ = false;
    pickUpAlert_ = false;
    pending_.clear();
    // A port that never opened has nothing to hang up.
    if (!portOpen_)
        return;
    // With a redial pending and the box running the port stays open for the next attempt.
    if (!boxActive_ || settings_.Redial == 0) {
        hangUpRetries_ = 0;
        startTimer(TIMER_HANGUP);
    }
    link_.sendBreak();
    link_.flush();
    reportLink(link_.write(ansi::Encode(settings_.ModemHangup) + '\r'));
}

void DialSession::linkLost() {
    // Reported once; the box stays so the call can still be saved.
    closePort();
    // All state is settled before the message goes up, so no tick can report the loss again. With
    // portOpen_ false, a later saveExit sends nothing and just logs the call.
    awaitingInitReply_ = false;
    pickUpAlert_ = false;
    killTimer(TIMER_REDIAL);
    boxActive_ = false;
    report(QString::fromLatin1(kModemLostText), res::LoadString(res::kCaptionError));
}

void DialSession::confirmHangUpTick() {
    if (!portOpen_) {
        killTimer(TIMER_HANGUP);
        return;
    }
    // Counts ticks, not writes. hangUpModem wrote the command once already, so with a limit of 3,
    // ticks 1 and 2 write it again and tick 3 gives up.
    ++hangUpRetries_;
    const QByteArray text = StripLineEnds(link_.read(kConfirmReadMax));
    if (showModemResponse)
        showModemResponse(QString::fromLatin1(kModemResponsePrefix) +
                          ansi::Decode(text.data(), text.size()));
    // Searches within the text, unlike is(), so an OK with other text around it is found; '0' is
    // its numeric form.
    if (text.contains("OK") || text.contains('0')) {
        closePort();
        return;
    }
    if (hangUpRetries_ >= kHangUpTicks) {
        closePort();
        return;
    }
    (void)link_.write(ansi::Encode(settings_.ModemHangup) + '\r');
}

// ---- the poll and the replies ----

void DialSession::pollTick() {
    // Repeats on each poll tick once tickStep has set the alert, until a hang-up, a lost link or a
    // new dial command clears it.
    if (pickUpAlert_) {
        if (flashMainWindow)
            flashMainWindow();
        if (settings_.Sound != 0)
            ui_.beep();
    }
    if (portOpen_) {
        // Returns without tickStep, as the call has no sequence left to advance.
        if (link_.lost() || !link_.isOpen()) {
            linkLost();
            return;
        }
        QByteArray bytes = link_.read(kPollReadMax);
        if (!pending_.isEmpty()) {
            // The rest of a reply that came split over two polls; it is handed on now even
            // when its end has still not come.
            bytes.prepend(pending_);
            pending_.clear();
            handleReply(bytes);
        } else if (!bytes.isEmpty()) {
            // "BU" without a line end waits in pending_; when the next poll brings "SY" and a CR,
            // "BUSY" is handed on whole.
            if (endsLine(bytes))
                handleReply(bytes);
            else
                pending_ = bytes;
        }
    }
    tickStep();
}

void DialSession::handleReply(const QByteArray& raw) {
    if (raw.isEmpty())
        return;
    QByteArray text = StripLineEnds(raw);
    // A modem that echoes sends the command line back before its reply: the echo is no
    // reply (taken as one, it hid the BUSY or ERROR behind it).
    if (!echo_.isEmpty() && text.startsWith(echo_)) {
        // With the echo "ATDT555", the stripped text "ATDT555BUSY" becomes "BUSY". Clearing echo_
        // makes sure it is removed only once per command.
        text = text.mid(echo_.size());
        echo_.clear();
        if (text.isEmpty())
            return;  // the reply is still to come
    }
    if (awaitingDialReply_) {
        if (text.isEmpty())
            return;  // only line ends: the reply itself is still to come
        if (showModemResponse)
            showModemResponse(QString::fromLatin1(kModemResponsePrefix) +
                              ansi::Decode(text.data(), text.size()));
        dialReply(text);
    } else if (awaitingInitReply_) {
        if (showModemResponse)
            showModemResponse(QString::fromLatin1(kModemResponsePrefix) +
                              ansi::Decode(text.data(), text.size()));
        initReply(text);
    }
    // Text while neither reply is awaited is read and dropped.
}

// Anything but ERROR counts as the go-ahead to dial.
void DialSession::initReply(const QByteArray& text) {
    if (is(text, kError)) {
        ui_.messageBox(owner, QString::fromLatin1(kModemErrorText),
                       QString::fromLatin1(kModemErrorCaption), ui::MB_OK);
        hangUpModem();
        return;
    }
    // tickStep counts the wait for the dial reply from here.
    tickCount_ = 0;
    pickUpAlert_ = false;
    sendDialCommand();
}

// Every branch except BUSY with redial on runs down to the common end, which enables Pick up and
// stops waiting for a reply.
void DialSession::dialReply(const QByteArray& text) {
    if (is(text, kOk)) {
        makePickUpDefault();
    } else if (is(text, kNoDialTone)) {
        hangUpModem();
    } else if (is(text, kBusy)) {
        awaitingInitReply_ = false;
        awaitingDialReply_ = false;
        // Without redial a busy line ends the call. The box is closed by the time control reaches
        // the common end, so makePickUpDefault does nothing there.
        if (settings_.Redial == 0) {
            box_.pickUpEnabled = false;
            changed();
            saveExit();  // hangs up: the call is over
        } else {
            settings_.RedialCountdown = settings_.RedialDelay;
            makePickUpDefault();
            if (box_.open)
                box_.status = RedialText(settings_.RedialCountdown);
            changed();
            // No reply is expected during the countdown; nextAttempt starts the poll again.
            killTimer(TIMER_POLL);
            // Started before the direct redialTick call, since nextAttempt and the attempt limit
            // both stop this timer; the other order would leave it running.
            startTimer(TIMER_REDIAL);
            if (settings_.RedialDelay <= 0)
                redialTick();  // no delay: the next attempt (or the end) at once
            return;
        }
    } else if (is(text, kError)) {
        ui_.messageBox(owner, QString::fromLatin1(kModemErrorText),
                       QString::fromLatin1(kModemErrorCaption), ui::MB_OK);
        hangUpModem();
    } else {
        bool ringing = false;
        for (const Reply& r : kRingingReplies)
            ringing = ringing || is(text, r);
        if (ringing)
            makePickUpDefault();
    }
    makePickUpDefault();
    awaitingInitReply_ = false;
    awaitingDialReply_ = false;
}

// Called at the end of each poll tick, including the one that sent the dial command. That tick
// counts as 1, so six more bring the count to 7.
void DialSession::tickStep() {
    ++tickCount_;
    // Reached only while no dial reply is awaited; otherwise the count goes back to 0 at 7.
    if (tickCount_ >= 50) {
        makePickUpDefault();
        tickCount_ = 0;
    }
    if (tickCount_ >= 7 && awaitingDialReply_) {
        makePickUpDefault();
        tickCount_ = 0;
        // With redial on and the box active there is no alert, because a BUSY may still start
        // another attempt.
        if (!boxActive_ || settings_.Redial == 0)
            pickUpAlert_ = true;
    }
}

// ---- redial ----

void DialSession::redialTick() {
    if (settings_.Redial == 0 || !boxActive_ || !box_.open) {
        killTimer(TIMER_REDIAL);
        return;
    }
    // Tested before the countdown: with RedialAttempts 3, a third BUSY ends the call on the next
    // tick instead of waiting out the delay.
    if (attemptNo_ >= settings_.RedialAttempts) {
        killTimer(TIMER_REDIAL);
        saveExit();
        return;
    }
    // A delay of 3 shows 03 at the BUSY, then 02 and 01; the third tick reaches 0 and dials at
    // once.
    if (settings_.RedialCountdown > 0) {
        --settings_.RedialCountdown;
        box_.status = RedialText(settings_.RedialCountdown);
        changed();
    }
    if (settings_.RedialCountdown <= 0)
        nextAttempt();
}

// Starts over from the init string with the dial command that start built. If the port does not
// open, no timer is left running and the box waits for the user.
void DialSession::nextAttempt() {
    settings_.RedialCountdown = settings_.RedialDelay;
    ++attemptNo_;
    box_.attempt = AttemptText(attemptNo_);
    box_.status = QString::fromLatin1(kDialingText);
    changed();
    killTimer(TIMER_REDIAL);
    resetClock();
    if (openPort()) {
        startTimer(TIMER_POLL);
        sendInitString();
    }
}

// ---- the clock ----

void DialSession::resetClock() {
    clockSeconds_ = clockMinutes_ = clockHours_ = 0;
    connectTimeText_.clear();
}

// Seconds carry into minutes and minutes into hours, so 59:59 is followed by 1:00:00. The text is
// kept apart from box_ because entryOfCall logs it.
void DialSession::clockTick() {
    if (++clockSeconds_ == 60) {
        clockSeconds_ = 0;
        if (++clockMinutes_ == 60) {
            clockMinutes_ = 0;
            ++clockHours_;
        }
    }
    connectTimeText_ = ConnectTimeText(clockHours_, clockMinutes_, clockSeconds_);
    if (box_.open) {
        box_.clock = connectTimeText_;
        changed();
    }
}

}  // namespace dialing

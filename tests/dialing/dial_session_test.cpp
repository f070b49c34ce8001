// The dial sequence against the modem emulator on a real pty, tick by tick: init and dial
// strings, the replies, redial, the pick-up alert, the hang-up confirmation, split replies,
// a port that is missing, held or unplugged.
#include <gtest/gtest.h>

#include "dialing/port_name.h"
#include "resources/strings.h"
#include "tests/dialing/session_fixture.h"
#include "tests/support/test_env.h"

using namespace dialing;
using dialtest::SessionTest;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

}  // namespace

// One modem and one session serve the whole table, so each pass also starts a new call on a port
// that the pass before has just hung up.
TEST_F(SessionTest, InitThenDialCommandWithEachPrefixAndSuffixCode) {
    startModem();
    settings.DialPrefix1 = S("0,");
    settings.DialPrefix2 = S("9,");
    settings.DialPrefix3 = S("8,");
    settings.DialSuffix1 = S("S");
    settings.DialSuffix2 = S("W 1234");
    // The codes 1 to 3 pick the matching prefix or suffix setting, 4 has no setting behind it and
    // adds nothing, and other text is used as it stands. With "\x02" twice, "9," goes before the
    // number and "W 1234" after it: ATDT9,555 12 34W 1234.
    struct Case {
        const char* prefix;
        const char* suffix;
        const char* line;
    } cases[] = {
        {"", "", "ATDT555 12 34"},
        {"\x01", "\x01", "ATDT0,555 12 34S"},
        {"\x02", "\x02", "ATDT9,555 12 34W 1234"},
        {"\x03", "", "ATDT8,555 12 34"},
        {"\x04", "", "ATDT555 12 34"},
        {"9,", ";", "ATDT9,555 12 34;"},
    };
    // Counts the command lines the modem has received over all passes. A pass adds three (init,
    // dial, hang-up), so the second one looks at commands 3, 4 and 5.
    int lines = 0;
    for (const Case& c : cases) {
        tv::ContactRecord rec;
        tv::SetMember(rec.LNAME, "Smith");
        tv::SetMember(rec.PHONE, "555 12 34");
        tv::SetMember(rec.PREFIX, c.prefix);
        tv::SetMember(rec.SUFFIX, c.suffix);
        auto plan = PlanRecordCall(rec, 3, {}, NumberKind::Business, settings, {});
        // The plan may be empty, so it is checked before it is dereferenced below.
        ASSERT_TRUE(plan);
        session->start(*plan);
        ASSERT_TRUE(modemGot(lines + 1));
        EXPECT_EQ(modem->commands()[lines], S("ATV1E0"));
        pollWhenReplied();  // "OK": the dial command follows in the same tick
        ASSERT_TRUE(modemGot(lines + 2));
        EXPECT_EQ(modem->commands()[lines + 1], S(c.line));
        lines += 2;
        session->saveExit();  // hangs up: one more line
        lines += 1;
        // The hang-up line has to arrive before the next pass begins; otherwise the indexes of
        // that pass would be off by one.
        ASSERT_TRUE(modemGot(lines));
        EXPECT_EQ(modem->commands()[lines - 1], S("ATH0"));
    }
    // Save / Exit logs a call even when nobody picked up, which gives one entry per pass.
    EXPECT_EQ(dialtest::LoggedCalls().size(), std::size(cases));
    EXPECT_TRUE(ui.boxes.empty());
}

// Sorts the replies into three outcomes: the line stays up and the user may pick up, the session
// hangs up quietly (NO DIAL TONE), or it hangs up with an error box (ERROR). Numeric rows run the
// same check with result codes sent as digits.
TEST_F(SessionTest, EachReplyToTheDialCommand) {
    struct Case {
        const char* reply;
        bool numeric;
        bool hangsUp;
        bool errorBox;
    } cases[] = {
        {"OK", false, false, false},          {"OK", true, false, false},
        {"RING", false, false, false},        {"RING", true, false, false},
        {"RINGING", false, false, false},     {"VOICE", true, false, false},
        {"CONNECT", false, false, false},     {"NO CARRIER", true, false, false},
        {"NO DIAL TONE", false, true, false}, {"NO DIAL TONE", true, true, false},
        {"ERROR", false, true, true},         {"ERROR", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + (c.numeric ? " numeric" : " verbal"));
        // The scripted UI outlives the pass, and a box left from an ERROR row would spoil the
        // count below.
        ui.boxes.clear();
        // The second argument becomes the init string. V0 makes the modem answer in digits and V1
        // in words, so the same reply name reaches the session in two forms.
        startModem({S("--dial"), S(c.reply)}, c.numeric ? S("ATV0E0") : S("ATV1E0"));
        dialThrough();
        pollWhenReplied();
        EXPECT_FALSE(session->awaitingDialReply());
        EXPECT_TRUE(session->box().open);
        EXPECT_TRUE(session->box().pickUpEnabled);
        EXPECT_TRUE(session->box().pickUpDefault);
        // The two timers exclude each other here: once a hang-up is under way, its confirmation
        // timer runs in place of the reply poll.
        EXPECT_EQ(session->timerRunning(TIMER_HANGUP), c.hangsUp);
        EXPECT_EQ(session->timerRunning(TIMER_POLL), !c.hangsUp);
        if (c.hangsUp) {
            ASSERT_TRUE(modemGot(3));
            EXPECT_EQ(modem->commands()[2], S("ATH0"));
        }
        // Fatal on a mismatch, because the next lines index the first box.
        ASSERT_EQ(ui.boxes.size(), c.errorBox ? 1u : 0u);
        if (c.errorBox) {
            EXPECT_EQ(ui.boxes[0].caption, S("Modem Error \"MODEMTALK\""));
            EXPECT_EQ(ui.boxes[0].text, S(" Please check the Modem Setup Strings "));
        }
        // Drops the session while its modem is still running; the next pass starts another modem.
        session.reset();
    }
}

TEST_F(SessionTest, ErrorToTheInitStringHangsUpWithoutDialing) {
    // The error comes in answer to the init string, and V0 makes it a digit, which is the 4
    // expected in the last line of this test.
    startModem({S("--init"), S("ERROR")}, S("ATV0E0Q9"));
    session->start(call());
    ASSERT_TRUE(modemGot(1));
    pollWhenReplied();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, S("Modem Error \"MODEMTALK\""));
    // The second line the modem sees is already the hang-up, which shows that no dial command went
    // out between the two.
    ASSERT_TRUE(modemGot(2));
    EXPECT_EQ(modem->commands()[1], S("ATH0"));
    // A failed init ends the modem's part but leaves the box to the user, who may still save the
    // call.
    EXPECT_TRUE(session->box().open);
    EXPECT_EQ(responses.last(), S("Modem Response:  4"));
}

TEST_F(SessionTest, BusyWithoutRedialLogsAndClosesTheBox) {
    startModem({S("--dial"), S("BUSY")});
    int closed = 0;
    QObject::connect(session.get(), &DialSession::boxClosed, [&] { ++closed; });
    dialThrough(S("555"));
    // The note is set before the BUSY reply is read, so the automatic close has to carry it into
    // the log.
    session->setCallNote(S("call note"));  // typed in the box while it dials
    pollWhenReplied();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(session->box().open);
    const auto logged = dialtest::LoggedCalls();
    ASSERT_EQ(logged.size(), 1u);
    // A call placed by number has no contact behind it; this text fills the last name in the log.
    EXPECT_EQ(dialtest::Field(logged[0], "CALL_LNAME"), S("Manual Dial"));
    EXPECT_EQ(dialtest::Field(logged[0], "CALL_PHONE"), S("555"));
    EXPECT_EQ(dialtest::Field(logged[0], "CALL_MEMO"), S("call note"));
    // Nobody picked up, so the clock did not run and the connect time stays empty.
    EXPECT_EQ(dialtest::Field(logged[0], "CALL_CONTI"), QString());
    // Save / Exit hung up; its confirmation runs.
    ASSERT_TRUE(modemGot(3));
    // Skips init and dial and compares all the rest, so a second ATH0 would fail here as well.
    EXPECT_EQ(modem->commands().mid(2), QStringList({S("ATH0")}));
    // Closing the box does not finish the session: the port is still in use until the hang-up is
    // confirmed or given up.
    EXPECT_TRUE(session->timerRunning(TIMER_HANGUP));
}

// Follows one call through two attempts, with the redial timer's ticks made by hand. A busy line
// stops the poll and starts the countdown; the countdown's end starts the whole sequence again
// from the init string.
TEST_F(SessionTest, BusyWithRedialCountsDownRedialsAndEndsWhenAttemptsAreUsedUp) {
    settings.Redial = 1;
    settings.RedialDelay = 3;
    // The first call counts as an attempt, so 2 allows a single redial.
    settings.RedialAttempts = 2;
    startModem({S("--dial"), S("BUSY")}, S("ATV0E0"));  // numeric: "7"
    dialThrough();
    pollWhenReplied();
    EXPECT_TRUE(session->box().open);
    EXPECT_EQ(session->box().status, S("Delay until next attempt  03  seconds"));
    EXPECT_TRUE(session->box().pickUpDefault);
    EXPECT_TRUE(session->timerRunning(TIMER_REDIAL));
    EXPECT_FALSE(session->timerRunning(TIMER_POLL));
    EXPECT_FALSE(session->timerRunning(TIMER_HANGUP));  // the port stays open
    // A delay of 3 takes three ticks: 02, 01, and then the one below that reaches 00 and dials.
    for (const char* shown :
         {"Delay until next attempt  02  seconds", "Delay until next attempt  01  seconds"}) {
        session->redialTick();
        EXPECT_EQ(session->box().status, S(shown));
    }
    session->redialTick();  // 00: the next attempt starts
    EXPECT_EQ(session->box().attempt, S("Dialing attempt No:  2 "));
    EXPECT_EQ(session->box().status, S("Dialing..."));
    EXPECT_EQ(session->attemptNo(), 2);
    EXPECT_FALSE(session->timerRunning(TIMER_REDIAL));
    EXPECT_TRUE(session->timerRunning(TIMER_POLL));
    // Commands 0 and 1 were the first attempt. A redial sends the init string again and waits for
    // its reply before it dials.
    ASSERT_TRUE(modemGot(3));
    EXPECT_EQ(modem->commands()[2], S("ATV0E0"));
    pollWhenReplied();
    ASSERT_TRUE(modemGot(4));
    EXPECT_EQ(modem->commands()[3], S("ATDT555"));
    pollWhenReplied();  // busy again: the countdown starts afresh
    EXPECT_EQ(session->box().status, S("Delay until next attempt  03  seconds"));
    // Busy attempts are not logged one by one; the call gets a single entry when it ends.
    EXPECT_TRUE(dialtest::LoggedCalls().empty());
    // The status shows 03 again, yet this tick does not count down to 02: the attempts are checked
    // first, and 2 of 2 are used.
    session->redialTick();  // both attempts made: the call ends
    EXPECT_FALSE(session->box().open);
    ASSERT_EQ(dialtest::LoggedCalls().size(), 1u);
    EXPECT_FALSE(session->timerRunning(TIMER_REDIAL));
}

TEST_F(SessionTest, ZeroRedialDelayRedialsAtOnce) {
    settings.Redial = 1;
    settings.RedialDelay = 0;
    settings.RedialAttempts = 3;
    // The list gives the replies in order: the first dial command gets BUSY, the second OK.
    startModem({S("--dial"), S("BUSY,OK")});
    dialThrough();
    pollWhenReplied();  // BUSY: attempt 2 starts in the same tick
    EXPECT_EQ(session->attemptNo(), 2);
    EXPECT_EQ(session->box().attempt, S("Dialing attempt No:  2 "));
    // Init, dial, and now the second init: no redial tick was needed to get here.
    ASSERT_TRUE(modemGot(3));
    EXPECT_EQ(modem->commands()[2], S("ATV1E0"));
}

// Checks the way out when the modem says nothing after dialing: the user is allowed to pick up
// after seven polls, and the alert then flashes and beeps until the call is picked up.
TEST_F(SessionTest, NoReplyRaisesThePickUpAlertAfterSevenTicks) {
    settings.Sound = 1;
    startModem({S("--dial"), S("silent")});
    dialThrough();  // the tick that wrote the dial command was the first
    // Five more ticks, 2 to 6, must leave the button disabled. With the one inside dialThrough
    // that makes six.
    for (int tick = 2; tick <= 6; ++tick) {
        session->pollTick();
        EXPECT_FALSE(session->box().pickUpEnabled) << tick;
    }
    session->pollTick();  // the seventh
    EXPECT_TRUE(session->box().pickUpDefault);
    EXPECT_TRUE(session->pickUpAlert());
    // The seventh tick raises the alert but does not flash yet; flashing begins with the tick
    // after it.
    EXPECT_EQ(flashes, 0);
    session->pollTick();
    session->pollTick();
    // Two further ticks give two flashes, and two beeps because Sound is on.
    EXPECT_EQ(flashes, 2);
    EXPECT_EQ(ui.beeps, 2);
    session->pickUp();  // the hang-up ends the alert
    EXPECT_FALSE(session->pickUpAlert());
    EXPECT_TRUE(session->clockRunning());
    EXPECT_EQ(session->box().status, S("Connected to ..."));
}

TEST_F(SessionTest, NoAlertWhileARedialIsPending) {
    settings.Redial = 1;
    startModem({S("--dial"), S("silent")});
    dialThrough();
    // Runs to tick 14, twice the wait that raises the alert without redial, so a merely later
    // alert would show too.
    for (int tick = 2; tick <= 14; ++tick)
        session->pollTick();
    // The silence still enables Pick Up; redial holds back just the flashing.
    EXPECT_TRUE(session->box().pickUpDefault);
    EXPECT_FALSE(session->pickUpAlert());
}

TEST_F(SessionTest, HangUpIsConfirmedByOkOrZeroOrGivenUpAfterSevenTicks) {
    // A silent modem gets ATH0 again on each tick without an answer. The pick-up sends the first,
    // ticks 1 to 6 send six more, and tick 7 closes the port without sending: 7 ticks, 7 lines.
    // The raw rows send bare digits with a carriage return, and the reply 10 confirms just as 0
    // does.
    struct Case {
        const char* hangupReply;
        int ticksToClose;
        int hangUpLines;
    } cases[] = {{"OK", 1, 1}, {"raw:0\\r", 1, 1}, {"raw:10\\r", 1, 1}, {"silent", 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hangupReply);
        startModem({S("--dial"), S("OK"), S("--hangup"), S(c.hangupReply)});
        dialThrough();
        pollWhenReplied();
        session->pickUp();
        ASSERT_TRUE(modemGot(3));
        for (int tick = 1; tick <= c.ticksToClose; ++tick) {
            ASSERT_TRUE(session->link().isOpen()) << tick;
            // Where a reply is expected it must have arrived before the tick; a tick that finds
            // nothing would send ATH0 again and break the line count.
            if (c.ticksToClose == 1) {
                testenv::WaitUntil([&] { return session->link().port().bytesAvailable() > 0; },
                                   3000);
            }
            session->confirmHangUpTick();
            if (tick < c.ticksToClose) {
                // Init, dial and the first ATH0 make three lines, and each unanswered tick adds
                // one. Waiting for it keeps the count at the end exact.
                ASSERT_TRUE(modemGot(3 + tick));
            }
        }
        EXPECT_FALSE(session->link().isOpen());
        EXPECT_FALSE(session->timerRunning(TIMER_HANGUP));
        EXPECT_EQ(modem->commands().count(S("ATH0")), c.hangUpLines);
        EXPECT_TRUE(ui.boxes.empty());
        // The hang-up closed the port but not the call, so the call is ended here before the
        // session goes.
        session->saveExit();
        session.reset();
    }
}

TEST_F(SessionTest, ASplitReplyIsJoinedAndLineEndsAloneAreNoReply) {
    // The modem itself stays quiet after the dial command, so the test decides which bytes arrive
    // and where a reply is cut.
    startModem({S("--dial"), S("silent")});
    dialThrough();
    modem->send(S("\\r\\n"));  // only line ends: not the dial reply
    pollWhenReplied();
    EXPECT_TRUE(session->awaitingDialReply());
    // The text has no line end yet, so the session keeps "BU" and goes on waiting. The next piece
    // completes it to "BUSY".
    modem->send(S("\\r\\nBU"));
    pollWhenReplied();
    EXPECT_TRUE(session->awaitingDialReply());  // waits for the rest
    modem->send(S("SY\\r\\n"));
    pollWhenReplied();
    EXPECT_FALSE(session->box().open);  // BUSY without redial
    EXPECT_EQ(dialtest::LoggedCalls().size(), 1u);
    // The reply is shown joined and without its line ends.
    EXPECT_EQ(responses.last(), S("Modem Response:  BUSY"));
}

TEST_F(SessionTest, AHalfReplyWaitsOnePollAtMost) {
    startModem({S("--dial"), S("silent")});
    dialThrough();
    // Sent without a line end, so the first poll cannot tell whether more will follow and holds
    // the text back.
    modem->send(S("RING"));
    pollWhenReplied();
    EXPECT_TRUE(session->awaitingDialReply());
    session->pollTick();  // nothing more came: the text is taken as it is
    EXPECT_FALSE(session->awaitingDialReply());
    // "RING" was then handled like a complete reply, which enables Pick Up.
    EXPECT_TRUE(session->box().pickUpDefault);
}

TEST_F(SessionTest, MissingOrHeldPortLeavesTheBoxWithoutModemActivity) {
    startModem();
    testenv::ModemProcess held;  // a second modem whose device another program holds
    ASSERT_TRUE(held.started());
    QProcess holder;
    holder.start(QString::fromStdString(testenv::buildPath("hayes_modem").string()),
                 {S("--hold"), held.device()});
    // The holder prints "held" once it has the device. Without this wait the session could open
    // the port first.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "held");

    const QString missing = QString::fromStdString((testenv::testDir() / "no-such-tty").string());
    // Three ways for the open to fail: a path that does not exist, a device in use, and a COM
    // name. They must look the same to the user.
    for (const QString& port : {missing, held.device(), S("COM9")}) {
        SCOPED_TRACE(port.toStdString());
        ui.boxes.clear();
        SetUp();  // no log
        settings.Port = port;
        session->start(call());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, res::LoadString(47));
        EXPECT_EQ(ui.boxes[0].caption, S("Telvora Error"));
        EXPECT_TRUE(session->box().open);
        EXPECT_EQ(session->box().status, S("Dialing..."));
        // There is no port to read, so the poll must not run, although the box still says it is
        // dialing.
        EXPECT_FALSE(session->timerRunning(TIMER_POLL));
        // Pick up and Save / Exit still work; nothing is written to a port never opened.
        session->pickUp();
        session->saveExit();
        // Still the one box from the failed open: neither Pick Up nor Save / Exit reports the port
        // again.
        EXPECT_EQ(ui.boxes.size(), 1u);
        EXPECT_FALSE(session->timerRunning(TIMER_HANGUP));
        EXPECT_EQ(dialtest::LoggedCalls().size(), 1u);
    }
    // The end of its input tells the holder to quit. After that the held modem's own record shows
    // that no command reached it.
    holder.closeWriteChannel();
    holder.waitForFinished(5000);
    EXPECT_TRUE(held.commands().isEmpty());
}

TEST_F(SessionTest, ANumberThatCannotBeDialledIsNotSent) {
    startModem();
    // The semicolon and the letters after it would put more than a number on the dial line. The
    // session refuses the whole text instead of cutting it.
    session->start(call(S("555;ATZ")));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, S(kNotDialableText));
    EXPECT_TRUE(session->box().open);
    // The check comes before the port is opened, so not even the init string goes out.
    EXPECT_FALSE(session->link().isOpen());
    session->saveExit();
    EXPECT_EQ(dialtest::LoggedCalls().size(), 1u);
    modem->send(S(""));  // a round trip through the modem: it has seen nothing
    EXPECT_TRUE(modem->commands().isEmpty());
}

TEST_F(SessionTest, ANewCallTakesThePortOverFromAHangUpStillBeingConfirmed) {
    // A hang-up without an answer would be repeated for several ticks, which leaves time to start
    // a new call in the middle of it.
    startModem({S("--dial"), S("OK"), S("--hangup"), S("silent")});
    dialThrough();
    pollWhenReplied();
    session->saveExit();
    ASSERT_TRUE(session->timerRunning(TIMER_HANGUP));
    ASSERT_TRUE(modemGot(3));
    // The new call stops the confirmation at once; a late hang-up tick would otherwise send ATH0
    // into the new call.
    session->start(call(S("777")));
    EXPECT_FALSE(session->timerRunning(TIMER_HANGUP));
    ASSERT_TRUE(modemGot(4));
    pollWhenReplied();  // the new init's OK starts the new dial
    ASSERT_TRUE(modemGot(5));
    // Commands 0 to 2 belong to the old call (init, dial, ATH0), 3 is the new init and 4 the new
    // dial.
    EXPECT_EQ(modem->commands()[4], S("ATDT777"));
    EXPECT_TRUE(session->link().isOpen());
}

TEST_F(SessionTest, AnUnpluggedModemIsReportedOnceAndTheCallCanStillBeSaved) {
    startModem({S("--dial"), S("silent")});
    dialThrough();
    modem->unplug();
    // The loss may show as a flag on the link or as a closed port, and either will do before
    // polling goes on.
    testenv::WaitUntil([&] { return session->link().lost() || !session->link().isOpen(); }, 3000);
    session->pollTick();
    // The second tick is there to show that the loss is not reported twice.
    session->pollTick();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, S(kModemLostText));
    EXPECT_FALSE(session->link().isOpen());
    EXPECT_FALSE(session->timerRunning(TIMER_POLL));
    EXPECT_TRUE(session->box().open);
    session->pickUp();
    session->saveExit();
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(dialtest::LoggedCalls().size(), 1u);
}

TEST_F(SessionTest, ConnectClockCountsTicksAndStopTimerFreezesIt) {
    startModem();
    dialThrough();
    pollWhenReplied();
    session->pickUp();
    EXPECT_TRUE(session->box().stopTimerEnabled);
    // Each call stands for one second of the timer, so the test needs no real time.
    for (int i = 0; i < 59; ++i)
        session->clockTick();
    EXPECT_EQ(session->box().clock, S("0:59"));
    for (int i = 59; i < 3600; ++i)
        session->clockTick();
    // 3600 ticks in all, counted on from the 59 above. The hours appear once there is one; below
    // that the clock shows minutes and seconds.
    EXPECT_EQ(session->box().clock, S("1:00:00"));
    session->stopTimer();
    EXPECT_FALSE(session->timerRunning(TIMER_CLOCK));
    EXPECT_FALSE(session->box().stopTimerEnabled);
    session->saveExit();
    const auto logged = dialtest::LoggedCalls();
    ASSERT_EQ(logged.size(), 1u);
    // The log takes the time at which the clock was stopped.
    EXPECT_EQ(dialtest::Field(logged[0], "CALL_CONTI"), S("1:00:00"));
    // Saving clears the connect time, so it cannot leak into the next call.
    EXPECT_EQ(session->connectTimeText(), QString());
}

TEST_F(SessionTest, AReplacedNumberGetsNoClock) {
    startModem();
    tv::ContactRecord rec;
    tv::SetMember(rec.FAX, "999");
    // The contact has no business number, so the callback is asked for another kind and answers
    // Fax. The call then goes to 999.
    auto plan =
        PlanRecordCall(rec, 1, {}, NumberKind::Business, settings, [] { return NumberKind::Fax; });
    ASSERT_TRUE(plan);
    session->start(*plan);
    session->pickUp();
    // With a replaced number, Pick Up neither changes the status nor starts the clock, yet Stop
    // Timer is enabled.
    EXPECT_EQ(session->box().status, S("Dialing..."));
    EXPECT_FALSE(session->clockRunning());
    EXPECT_TRUE(session->box().stopTimerEnabled);
    session->saveExit();
    const auto logged = dialtest::LoggedCalls();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(dialtest::Field(logged[0], "CALL_PHONE"), S("999"));
    // The record number given to PlanRecordCall above comes back in the log.
    EXPECT_EQ(dialtest::Field(logged[0], "CALL_RECNO"), S("1"));
}

TEST_F(SessionTest, TheLineIsSetAtEveryOpen) {
    startModem();
    // The same session is used with changed settings, so the speed must be read at the start of
    // each call. "fast" is not a number and tests the fallback.
    for (const char* baud : {"19200", "115200", "fast"}) {
        SCOPED_TRACE(baud);
        settings.Baud = S(baud);
        session->start(call());
        ASSERT_TRUE(session->link().isOpen());
        const QSerialPort& port = session->link().port();
        // Compared with LineSpeed instead of a literal, so the row without a valid speed needs no
        // special case.
        EXPECT_EQ(port.baudRate(), LineSpeed(S(baud)));
        EXPECT_EQ(port.dataBits(), QSerialPort::Data8);
        EXPECT_EQ(port.parity(), QSerialPort::NoParity);
        EXPECT_EQ(port.stopBits(), QSerialPort::OneStop);
        EXPECT_EQ(port.flowControl(), QSerialPort::NoFlowControl);
        session->saveExit();
    }
}

TEST_F(SessionTest, AnEchoingModemsEchoIsNoReply) {
    // Without E0 the modem sends every command line back before its answer.
    struct Case {
        const char* init;
        const char* dial;
        bool ends;  // BUSY without redial: logged and closed
    } cases[] = {{"ATV1", "BUSY", true}, {"ATV1", "OK", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dial);
        SetUp();
        modem = std::make_unique<testenv::ModemProcess>(QStringList{S("--dial"), S(c.dial)});
        ASSERT_TRUE(modem->started());
        settings.Port = modem->device();
        settings.ModemInit = S(c.init);
        session = std::make_unique<DialSession>(settings, ui);
        session->start(call());
        ASSERT_TRUE(modemGot(1));
        // Waits until the init reply has been dealt with, which shows either as the dial command
        // at the modem or as a changed session state.
        testenv::WaitUntil([&] { return modemGot(2) || !session->awaitingInitReply(); }, 3000);
        // The echo and the answer may come in separate reads, so up to four polls are allowed. The
        // loop ends early when BUSY closes the box or OK enables Pick Up.
        for (int tick = 0; tick < 4 && session->box().open && !session->box().pickUpEnabled;
             ++tick) {
            testenv::WaitUntil([&] { return session->link().port().bytesAvailable() > 0; }, 1500);
            session->pollTick();
        }
        ASSERT_TRUE(modemGot(2));
        EXPECT_EQ(modem->commands()[1], S("ATDT555"));
        EXPECT_EQ(session->box().open, !c.ends);
        EXPECT_EQ(dialtest::LoggedCalls().size(), c.ends ? 1u : 0u);
        EXPECT_TRUE(ui.boxes.empty());
        session.reset();
    }
    // The same for the init string: its echo must not hide the ERROR behind it. ModemInit is still
    // "ATV1" from the table, so this modem echoes too.
    ui.boxes.clear();
    modem = std::make_unique<testenv::ModemProcess>(QStringList{S("--init"), S("ERROR")});
    settings.Port = modem->device();
    session = std::make_unique<DialSession>(settings, ui);
    session->start(call());
    ASSERT_TRUE(modemGot(1));
    pollWhenReplied();
    if (ui.boxes.empty())
        pollWhenReplied();  // the echo came alone
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, S("Modem Error \"MODEMTALK\""));
}

// The program as a whole, offscreen, with the modem emulator on a pty named in [Ports]:
// Enter on a contact dials it, a busy number is redialled, Pick up starts the clock, the
// note typed in the dial box and the connect time land in TVLOG.DBF; manual and clipboard
// dialing; a call still open when the program closes is saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "core/app.h"
#include "core/command_ids.h"
#include "dialing/dial_box.h"
#include "dialing/manual_dial_dialog.h"
#include "dialing/no_number_dialog.h"
#include "dialing/redial_dialog.h"
#include "dialing/setup_dialog.h"
#include "listview/create_main_children.h"
#include "platform/profile.h"
#include "tests/core/contact_fixture.h"
#include "tests/dialing/session_fixture.h"
#include "tests/support/test_env.h"
#include "tests/tools/modem_process.h"

namespace fs = std::filesystem;
using dialtest::Field;
using dialtest::LoggedCalls;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// A user working through steps: each step waits until its condition holds, then acts. The
// program runs its own event loop meanwhile; a step that waits too long fails the test and
// closes the program.
class User {
  public:
    // `ready` is asked again at each 20 ms tick until it is true, so it should only look and
    // change nothing; `act` runs once. `what` is the text by which a failure names the step.
    struct Step {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void then(const char* what, std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({what, std::move(ready), std::move(act)});
    }
    // The timer drives the steps while RunProgram holds this call until the program ends. The
    // locals are captured by reference, which works because they outlive RunProgram and the timer
    // goes with them. After the last step the ticks do nothing, so one of the steps has to close
    // the program.
    int run() {
        QTimer t;
        t.setInterval(20);
        QElapsedTimer since;
        since.start();
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (next_ >= steps_.size() || busy_)
                return;
            // A reference into steps_: an act must not call then(), as the growing vector could
            // move the step that is running.
            Step& s = steps_[next_];
            // The limit is for one step and counts from the start of the act before it: an act
            // that takes 3 seconds leaves the next condition 17.
            if (since.elapsed() > 20000) {
                ADD_FAILURE() << "gave up waiting: " << s.what;
                // Passes over the remaining steps, so the failure is told once and no later act
                // works on the closing window.
                next_ = steps_.size();
                if (auto* w = mainWindow())
                    w->close();
                return;
            }
            if (!s.ready())
                return;
            ++next_;
            since.restart();
            busy_ = true;  // a step may open a modal dialog that runs this timer again
            s.act();
            busy_ = false;
        });
        t.start();
        auto* qapp = qobject_cast<QApplication*>(QCoreApplication::instance());
        return tv::RunProgram(*qapp, listview::CreateMainChildren);
    }
    // Asked from the timer, so it answers null as long as there is no App or no window;
    // qobject_cast hands a null pointer on as null.
    static tv::MainWindow* mainWindow() {
        if (!tv::App::exists())
            return nullptr;
        return qobject_cast<tv::MainWindow*>(tv::App::current().mainWindow);
    }
    // Null stands both for no main window and for no open box. The steps that wait for the box to
    // close look for this null.
    static dialing::DialBox* dialBox() {
        tv::MainWindow* w = mainWindow();
        return w ? qobject_cast<dialing::DialBox*>(w->dialBox()) : nullptr;
    }
    // The contact file has two records and the steps select rows 0 and 1, so the list counts as
    // ready only when it holds both.
    static bool listReady() {
        tv::MainWindow* w = mainWindow();
        return w && w->isVisible() && w->children().listOps &&
               w->children().listOps->rowCount() >= 2;
    }

  private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool busy_ = false;
};

// The tests keep one order: start the emulator, write its device name with settings(), add the
// steps, then run the program. The log is read after run() has returned, when the program is done
// with it.
class ProgramDialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", (testenv::testDir() / "run").c_str(), 1);
        fs::create_directories(testenv::testDir() / "run");
        // Named after the running test, so the contact files of two tests do not mix.
        dir_ = testenv::testDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
        fs::current_path(dir_);
        // Entries left by an earlier test would be counted by LoggedCalls. A file that is not
        // there is no error for fs::remove.
        for (const char* f : {"TVLOG.DBF", "TVLOG.MDX", "TVLOG.DBT", "tvpxcfg.dat"})
            fs::remove(testenv::homeDir() / f);
        // settings() writes single keys and leaves the others alone, so a Redial=1 from an earlier
        // test would otherwise stay in force.
        fs::remove(testenv::settingsDir() / "TVPX.INI");
        // In name order: Babbage first, Lovelace second.
        testenv::MakeContactFile(
            dir_ / "TELVORA.DBF",
            {{{"LNAME", "Lovelace"},
              {"FNAME", "Ada"},
              {"COMPANY", "Engines"},
              {"PHONE", "555 12 34"},
              {"HOMEPH", "777 00 00"}},
             {{"LNAME", "Babbage"}, {"FNAME", "Charles"}, {"PHONE", "555 99 99"}}});
    }
    // TVPX.INI: the port COM2, mapped to the emulator's pty, and `more` keys of [Modem].
    void settings(const testenv::ModemProcess& modem,
                  const std::vector<std::pair<const char*, const char*>>& more = {}) {
        const QString ini = S("TVPX.INI");
        // ASSERT_TRUE leaves only this lambda, so after a failed write the remaining keys are
        // still tried.
        auto put = [&](const char* section, const char* key, const QString& value) {
            ASSERT_TRUE(profile::WritePrivateProfileString(S(section), S(key), value, ini));
        };
        put("Ports", "COM2", modem.device());
        // Lower case here, while the key in [Ports] is COM2. The test of the setup dialog expects
        // COM2 in its list and, after saving, in the file.
        put("Modem", "Port", S("com2"));
        put("Modem", "ModemInit", S("ATV1E0"));
        // Written last, so a key given in `more` replaces the value set above.
        for (auto [key, value] : more)
            put("Modem", key, S(value));
    }

    fs::path dir_;
};

}  // namespace

TEST_F(ProgramDialTest, EnterOnAContactDialsRedialsOnBusyAndLogsTheCallWithItsNote) {
    // The first dial is answered BUSY and the second OK, so the call needs exactly one redial.
    testenv::ModemProcess modem({S("--echo"), S("0"), S("--dial"), S("BUSY,OK")});
    ASSERT_TRUE(modem.started());
    settings(modem, {{"Redial", "1"}, {"RedialDelay", "1"}, {"RedialAttempts", "3"}});

    User user;
    user.then("the list", &User::listReady, [] {
        tv::MainWindow* w = User::mainWindow();
        w->children().listOps->selectRow(1);  // Lovelace
        QTest::keyClick(w->children().list, Qt::Key_Return);
    });
    // Pick up is enabled from the busy reply on; the user waits for the second dial's answer.
    QElapsedTimer redialled;
    // Each attempt sends the init and then the dial command, so the fourth command line is the
    // second dial. The timer starts here and must not be read earlier; the next step's condition
    // runs only after this act.
    user.then(
        "the redial", [&] { return modem.commands().size() >= 4; }, [&] { redialled.start(); });
    user.then(
        "Pick up after the redial",
        [&] {
            dialing::DialBox* box = User::dialBox();
            // The attempt number tells the second dial from the first. The 1200 ms give its answer
            // time to arrive, since no text or button checked here shows that it has.
            return redialled.elapsed() > 1200 && box &&
                   box->attemptLine()->text() == S("Dialing attempt No:  2 ") &&
                   box->button(dialing::kPickUpButton)->isEnabled();
        },
        [] { User::dialBox()->button(dialing::kPickUpButton)->click(); });
    // The clock is compared for its exact text. It shows each second far longer than the 20 ms
    // between two looks, so 0:01 is not missed.
    user.then(
        "the clock", [] { return User::dialBox()->clock()->text() == S("0:01"); },
        [] {
            // Another contact and another number while the call runs: the call stays Ada's.
            tv::MainWindow* w = User::mainWindow();
            w->children().listOps->selectRow(0);
            w->WNDPROC(cmd::NumberResidence);
            dialing::DialBox* box = User::dialBox();
            // Alt+N is sent to a button and Alt+S to the note field, so the box has to take its
            // shortcuts from whichever child gets the key.
            QTest::keyClick(box->button(dialing::kSaveExitButton), Qt::Key_N, Qt::AltModifier);
            QTest::keyClicks(box->callNote(), S("Wants the engine drawings"));
            QTest::keyClick(box->callNote(), Qt::Key_S, Qt::AltModifier);
        });
    user.then(
        "the box closed", [] { return User::dialBox() == nullptr; },
        [] { User::mainWindow()->close(); });
    EXPECT_EQ(user.run(), 0);

    const auto logged = LoggedCalls();
    // Two dials but one entry: a redial belongs to the same call.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(Field(logged[0], "CALL_LNAME"), S("Lovelace"));
    EXPECT_EQ(Field(logged[0], "CALL_FNAME"), S("Ada"));
    EXPECT_EQ(Field(logged[0], "CALL_PHONE"), S("555 12 34"));
    // The record number in the contact file, not the row: Lovelace was selected as row 1, which
    // counts from 0.
    EXPECT_EQ(Field(logged[0], "CALL_RECNO"), S("1"));
    EXPECT_FALSE(Field(logged[0], "CALL_CONTI").isEmpty());
    // Accepts 0:00 to 0:09, as the typing and closing after 0:01 take a varying time.
    EXPECT_TRUE(Field(logged[0], "CALL_CONTI").startsWith(S("0:0")));
    EXPECT_EQ(Field(logged[0], "CALL_MEMO"), S("Wants the engine drawings"));
    // The emulator may take in the hang-up a little after the program has ended, so the list is
    // fetched only when five lines are there.
    ASSERT_TRUE(modem.waitForCommands(5)) << modem.commands().join(u'|').toStdString();
    const QStringList commands = modem.commands();
    EXPECT_EQ(commands.mid(0, 5), QStringList({S("ATV1E0"), S("ATDT555 12 34"), S("ATV1E0"),
                                               S("ATDT555 12 34"), S("ATH0")}));
}

TEST_F(ProgramDialTest, ManualAndClipboardDialing) {
    testenv::ModemProcess modem({S("--echo"), S("0")});
    ASSERT_TRUE(modem.started());
    settings(modem, {{"DialPrefix2", "9,"}});

    User user;
    user.then("the list", &User::listReady, [] {
        // The keypad dialog is modal: the keys are pressed inside its loop.
        QTimer::singleShot(0, [] {
            auto* d = dynamic_cast<dialing::ManualDialDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            // Three fives give 555. Prefix 2 is pressed after them and still goes in front, which
            // makes 9,555.
            for (int key : {106, 106, 106})  // "5"
                d->command(key);
            d->command(119);  // Prefix 2
            d->command(1);    // Dial
        });
        // Does not return before the dialog is closed, so the timer that presses the keys has to
        // be set first.
        User::mainWindow()->WNDPROC(cmd::ManualDial);
    });
    user.then(
        "the manual call",
        [&] { return User::dialBox() && modem.commands().contains(S("ATDT9,555")); },
        [] {
            EXPECT_EQ(User::dialBox()->callerText()->text(), S("Manual Dial\n9,555"));
            // Leaving with Escape still logs the call: the manual dial is one of the two entries
            // expected at the end.
            QTest::keyClick(User::dialBox()->button(dialing::kSaveExitButton), Qt::Key_Escape);
        });
    user.then(
        "the manual box closed", [] { return User::dialBox() == nullptr; },
        [] {
            // Only the first line is dialed, without its outer blanks but with the inner ones:
            // ATDT0800 123 456.
            QGuiApplication::clipboard()->setText(S(" 0800 123 456 \nsecond line"));
            QTimer::singleShot(0, [] {
                // "not all numeric": the user says Yes.
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::Yes)->click();
            });
            // The top bar's clipboard button.
            User::mainWindow()->children().topBarCommand(cmd::TopBarClipboardDial);
        });
    user.then(
        "the clipboard call",
        [&] { return User::dialBox() && modem.commands().contains(S("ATDT0800 123 456")); },
        [] {
            EXPECT_EQ(User::dialBox()->callerText()->text(), S("Clipboard Dial\n0800 123 456"));
            User::dialBox()->DIALBOXWNDPROC(dialing::kSaveExitButton);
        });
    user.then(
        "the clipboard box closed", [] { return User::dialBox() == nullptr; },
        [] { User::mainWindow()->close(); });
    EXPECT_EQ(user.run(), 0);

    const auto logged = LoggedCalls();
    ASSERT_EQ(logged.size(), 2u);
    // Sorted, so that the check does not depend on the order of the entries in the log.
    QStringList names, numbers;
    for (const auto& e : logged) {
        names << Field(e, "CALL_LNAME");
        numbers << Field(e, "CALL_PHONE");
    }
    names.sort();
    numbers.sort();
    EXPECT_EQ(names, QStringList({S("Clipboard Dial"), S("Manual Dial")}));
    EXPECT_EQ(numbers, QStringList({S("0800 123 456"), S("9,555")}));
}

TEST_F(ProgramDialTest, ClosingTheProgramDuringACallSavesIt) {
    // The dial gets no answer, so the call is still waiting when the program is closed.
    testenv::ModemProcess modem({S("--echo"), S("0"), S("--dial"), S("silent")});
    ASSERT_TRUE(modem.started());
    settings(modem);

    User user;
    user.then("the list", &User::listReady, [] {
        tv::MainWindow* w = User::mainWindow();
        w->children().listOps->selectRow(0);  // Babbage
        w->WNDPROC(cmd::Dial, cmd::DialFromWindow);
    });
    user.then(
        "the call", [] { return User::dialBox() != nullptr; },
        [] {
            // The notes button comes before the typing, as Alt+N does in the first test.
            User::dialBox()->DIALBOXWNDPROC(dialing::kNotesButton);
            QTest::keyClicks(User::dialBox()->callNote(), S("Left a message"));
            // No button that saves has been pressed, so the entry checked below has to come from
            // the exit itself.
            User::mainWindow()->WNDPROC(cmd::Exit);
        });
    EXPECT_EQ(user.run(), 0);

    const auto logged = LoggedCalls();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(Field(logged[0], "CALL_LNAME"), S("Babbage"));
    EXPECT_EQ(Field(logged[0], "CALL_MEMO"), S("Left a message"));
}

TEST_F(ProgramDialTest, DialWithNoRowSelectedOpensNoBox) {
    testenv::ModemProcess modem({S("--echo"), S("0")});
    ASSERT_TRUE(modem.started());
    settings(modem);
    // Filled inside the message box's loop and read after the run. It stays empty if no message
    // box appears, and the check of its text then fails.
    QString shown;
    User user;
    user.then("the list", &User::listReady, [&shown] {
        tv::MainWindow* w = User::mainWindow();
        w->children().listOps->selectRow(-1);
        QTimer::singleShot(0, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        // A double-click below the last row: the list's notification 2.
        w->WNDPROC(cmd::Dial, long(cmd::DialFromWindow) << 16);
        // WNDPROC has returned, so the message is already answered and a box would be open by now.
        EXPECT_EQ(User::dialBox(), nullptr);
        w->close();
    });
    EXPECT_EQ(user.run(), 0);
    EXPECT_EQ(shown, S("No Record Selected"));
    // Not even the init string was sent: the missing selection is found before the modem is used.
    EXPECT_TRUE(modem.commands().isEmpty());
}

TEST_F(ProgramDialTest, AContactWithoutTheChosenNumberAsksForAnother) {
    testenv::ModemProcess modem({S("--echo"), S("0")});
    ASSERT_TRUE(modem.started());
    settings(modem);
    User user;
    user.then("the list", &User::listReady, [] {
        tv::MainWindow* w = User::mainWindow();
        w->WNDPROC(cmd::NumberResidence);     // F6: Babbage has no residence number
        w->children().listOps->selectRow(0);  // Babbage
        QTimer::singleShot(0, [] {
            auto* d = dynamic_cast<dialing::NoNumberDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_FALSE(d->box(1021)->isEnabled());
            // The choice has to be made before OK, which closes the dialog and lets the waiting
            // WNDPROC go on to dial.
            d->box(1019)->click();  // the business number instead
            d->okButton()->click();
        });
        w->WNDPROC(cmd::Dial, cmd::DialFromWindow);
    });
    user.then(
        "the call",
        [&] { return User::dialBox() && modem.commands().contains(S("ATDT555 99 99")); },
        [] {
            // The middle line is empty; Babbage's record has no COMPANY.
            EXPECT_EQ(User::dialBox()->callerText()->text(), S("Charles Babbage\n\n555 99 99"));
            User::dialBox()->DIALBOXWNDPROC(dialing::kPickUpButton);
            // A replaced number gets no clock.
            EXPECT_EQ(User::dialBox()->statusLine()->text(), S("Dialing..."));
            User::dialBox()->DIALBOXWNDPROC(dialing::kSaveExitButton);
            User::mainWindow()->close();
        });
    EXPECT_EQ(user.run(), 0);
    const auto logged = LoggedCalls();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(Field(logged[0], "CALL_PHONE"), S("555 99 99"));
    // Without a clock there is no connect time. A null QString compares equal to an empty one.
    EXPECT_EQ(Field(logged[0], "CALL_CONTI"), QString());
}

TEST_F(ProgramDialTest, ModemAndRedialSettingsFromTheMenuWriteTheirKeys) {
    testenv::ModemProcess modem({S("--echo"), S("0"), S("--dial"), S("silent")});
    ASSERT_TRUE(modem.started());
    settings(modem);
    // Starts as false, so the test also fails when the step that sets it is never reached.
    bool refusedDuringCall = false;
    User user;
    user.then("the list", &User::listReady, [] {
        QTimer::singleShot(0, [] {
            auto* d = dynamic_cast<dialing::SetupDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->list(dialing::kSetupPortList)->currentText(), S("COM2"));
            d->edit(108)->setText(S("0,"));
            d->list(dialing::kSetupSpeedList)->setCurrentText(S("9600"));
            d->save();
        });
        User::mainWindow()->WNDPROC(cmd::ModemSettings);
        // Set only after the first dialog has closed. Set together, both timers would fire in the
        // first dialog's loop and the second would find the wrong dialog.
        QTimer::singleShot(0, [] {
            auto* d = dynamic_cast<dialing::RedialDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->enableBox()->setChecked(true);
            // No delay was set in the file, and one press of Up leads to the 6 expected below. The
            // attempts are not touched and are written as 5.
            d->command(dialing::kRedialDelayUp);
            d->command(1);
        });
        User::mainWindow()->WNDPROC(cmd::RedialSettings);
        User::mainWindow()->children().listOps->selectRow(0);
        User::mainWindow()->WNDPROC(cmd::Dial, cmd::DialFromWindow);
    });
    user.then(
        "the call", [] { return User::dialBox() != nullptr; },
        [&] {
            // While a call runs both dialogs refuse to open.
            User::mainWindow()->WNDPROC(cmd::ModemSettings);
            User::mainWindow()->WNDPROC(cmd::RedialSettings);
            refusedDuringCall = QApplication::activeModalWidget() == nullptr;
            User::dialBox()->DIALBOXWNDPROC(dialing::kSaveExitButton);
            User::mainWindow()->close();
        });
    EXPECT_EQ(user.run(), 0);
    EXPECT_TRUE(refusedDuringCall);
    // The default text tells a key that was never written from one written empty.
    auto key = [](const char* k) {
        return profile::GetPrivateProfileString(S("Modem"), S(k), S("<missing>"), 300,
                                                S("TVPX.INI"));
    };
    EXPECT_EQ(key("Port"), S("COM2"));
    EXPECT_EQ(key("Baud"), S("9600"));
    EXPECT_EQ(key("DialPrefix2"), S("0,"));
    EXPECT_EQ(key("Redial"), S("1"));
    EXPECT_EQ(key("RedialDelay"), S("6"));
    EXPECT_EQ(key("RedialAttempts"), S("5"));
    EXPECT_EQ(LoggedCalls().size(), 1u);
}

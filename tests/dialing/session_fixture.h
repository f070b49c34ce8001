#pragma once
// A dial session on the modem emulator: settings pointing at the emulator's pty, a
// scripted Ui, and the calls it logged read back from TVLOG.DBF.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <memory>
#include <vector>

#include "core/app.h"
#include "dialing/dial_session.h"
#include "tests/support/scripted_ui.h"
#include "tests/tools/modem_process.h"

namespace dialtest {

/// The entries of TVLOG.DBF in the program directory as `tvdb dump` gives them.
std::vector<QJsonObject> LoggedCalls();
/// A field of a dumped entry as text, without the blanks that pad it.
QString Field(const QJsonObject& entry, const char* name);

class SessionTest : public ::testing::Test {
  protected:
    /// Starts with no call log.
    void SetUp() override;

    /// Starts the emulator (echo off) with `args` and a session on it (init "ATV1E0"
    /// unless `init` says otherwise).
    void startModem(const QStringList& args = {}, const QString& init = QStringLiteral("ATV1E0"));

    /// Runs the event loop until the port holds bytes (or `ms` passed), then one poll.
    void pollWhenReplied(int ms = 3000);
    /// Waits until the modem received `n` command lines; true when it did.
    bool modemGot(int n) { return modem->waitForCommands(n); }
    /// A call of "555" (or `body`) as a manual dial.
    dialing::CallPlan call(const QString& body = QStringLiteral("555"));
    /// Starts a call and answers the init: the dial command is written after this.
    void dialThrough(const QString& body = QStringLiteral("555"));

    testenv::ScriptedUi ui;
    tv::App app{ui};
    tv::AppSettings& settings = app.settings;
    std::unique_ptr<testenv::ModemProcess> modem;
    std::unique_ptr<dialing::DialSession> session;
    QStringList responses;
    int flashes = 0;
};

}  // namespace dialtest

/*
 * Runs a dial session against a modem emulator process and reads back the calls it logged.
 * startModem has to come before pollWhenReplied and dialThrough, which use the modem and session
 * it makes. The log is read by running tvdb as a process of its own and parsing each non-blank
 * output line as one JSON object.
 */
#include "tests/dialing/session_fixture.h"

#include <QJsonDocument>
#include <QProcess>
#include <filesystem>

#include "tests/support/test_env.h"

namespace dialtest {

std::vector<QJsonObject> LoggedCalls() {
    const auto log = testenv::homeDir() / "TVLOG.DBF";
    // No file means no calls, which is a valid result and not a failure.
    if (!std::filesystem::exists(log))
        return {};
    QProcess tvdb;
    tvdb.start(QString::fromStdString(testenv::buildPath("tvdb").string()),
               {QStringLiteral("dump"), QString::fromStdString(log.string())});
    // The wait also fails when tvdb cannot be started. The test is marked as failed and goes on
    // with an empty list.
    if (!tvdb.waitForFinished(60000) || tvdb.exitCode() != 0) {
        ADD_FAILURE() << "tvdb dump failed: " << tvdb.readAllStandardError().toStdString();
        return {};
    }
    std::vector<QJsonObject> out;
    for (const QByteArray& line : tvdb.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            out.push_back(QJsonDocument::fromJson(line).object());
    return out;
}

QString Field(const QJsonObject& entry, const char* name) {
    const QJsonValue v = entry.value(QString::fromLatin1(name));
    // A number such as 1 becomes "1", and a field the entry lacks becomes empty text.
    return (v.isDouble() ? QString::number(v.toDouble()) : v.toString()).trimmed();
}

void SessionTest::SetUp() {
    for (const char* f : {"TVLOG.DBF", "TVLOG.MDX", "TVLOG.DBT"})
        std::filesystem::remove(testenv::homeDir() / f);
}

void SessionTest::startModem(const QStringList& args, const QString& init) {
    // Without echo from the start, as a modem left at E0 by its last use, so every answer
    // comes in one piece and one poll takes it (AnEchoingModemsEchoIsNoReply has the echo).
    modem = std::make_unique<testenv::ModemProcess>(
        QStringList{QStringLiteral("--echo"), QStringLiteral("0")} + args);
    ASSERT_TRUE(modem->started());
    settings.Port = modem->device();
    settings.ModemInit = init;
    session = std::make_unique<dialing::DialSession>(settings, ui);
    session->showModemResponse = [this](const QString& t) { responses << t; };
    session->flashMainWindow = [this] { ++flashes; };
}

void SessionTest::pollWhenReplied(int ms) {
    // The poll follows even when the wait ran out, so a test can also poll without a reply.
    testenv::WaitUntil([this] { return session->link().port().bytesAvailable() > 0; }, ms);
    session->pollTick();
}

dialing::CallPlan SessionTest::call(const QString& body) {
    return dialing::PlanManualCall(body);
}

void SessionTest::dialThrough(const QString& body) {
    const int before = static_cast<int>(modem->commands().size());
    session->start(call(body));
    ASSERT_TRUE(modemGot(before + 1))
        << (ui.boxes.empty() ? std::string("no box") : ui.boxes.back().text.toStdString());
    pollWhenReplied();
    ASSERT_TRUE(modemGot(before + 2));
    ASSERT_TRUE(session->awaitingDialReply());
}

}  // namespace dialtest

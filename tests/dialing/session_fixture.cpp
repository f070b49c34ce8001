#include "tests/dialing/session_fixture.h"

namespace dialtest {

void SessionTest::startModem(const QStringList& args, const QString& init) {
    // Without echo from the start, as a modem left at E0 by its last use: an echoed init
    // line could arrive apart from its OK and be taken for the init's reply.
    modem = std::make_unique<testenv::ModemProcess>(
        QStringList{QStringLiteral("--echo"), QStringLiteral("0")} + args);
    ASSERT_TRUE(modem->started());
    settings.Port = modem->device();
    settings.ModemInit = init;
    session = std::make_unique<dialing::DialSession>(settings, ui);
    session->callNote = [] { return QStringLiteral("call note"); };
    session->logCall = [this](const dialing::CallRecord& r) {
        logged.push_back(r);
        return 0;
    };
    session->showModemResponse = [this](const QString& t) { responses << t; };
    session->flashMainWindow = [this] { ++flashes; };
}

void SessionTest::pollWhenReplied(int ms) {
    testenv::WaitUntil([this] { return session->link().port().bytesAvailable() > 0; }, ms);
    session->pollTick();
}

dialing::CallPlan SessionTest::call(const QString& body) {
    return dialing::PlanManualCall(body);
}

void SessionTest::dialThrough(const QString& body) {
    const int before = static_cast<int>(modem->commands().size());
    session->start(call(body));
    ASSERT_TRUE(modemGot(before + 1));
    pollWhenReplied();
    ASSERT_TRUE(modemGot(before + 2));
    ASSERT_TRUE(session->awaitingDialReply());
}

}  // namespace dialtest

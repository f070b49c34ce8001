/*
 * Makes calls, logs them, reads the stored table back and runs helper processes for the call log
 * tests. The readers open the table by path in a fresh engine context and close it before they
 * return, so they see what reached the files, not what a store or dialog under test holds in
 * memory. A Peer is driven over pipes: wait for the line that marks its progress, then let finish
 * or the destructor end it by closing its input.
 */
#include "tests/calllog/log_fixture.h"

#include <fstream>
#include <sstream>

#include "calllog/call_log.h"
#include "calllog/call_log_store.h"
#include "engine/dbengine.h"
#include "tests/support/test_env.h"

namespace logtest {
namespace {

std::string trimmed(const char* s) {
    std::string t = s ? s : "";
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    return t;
}

std::string field(db::Data4* d, int j) {
    return trimmed(db::F4STR(db::D4FIELD_J(d, j)));
}

}  // namespace

std::string LogPath() {
    return tv::CallLogPath();
}

std::vector<StoredCall> ReadLog(const std::string& path) {
    db::Code4 c4;
    db::D4INIT(c4);
    std::vector<StoredCall> out;
    db::Data4* d = db::D4OPEN(c4, path);
    if (!d) {
        ADD_FAILURE() << "cannot open " << path << ": " << db::E4TEXT(c4);
        return out;
    }
    const long n = db::D4RECCOUNT(d);
    // Record numbers start at 1 and deleted records are read too, so entry i of the result is
    // record i + 1.
    for (long r = 1; r <= n; ++r) {
        if (db::D4GO(d, r) != 0)
            break;
        StoredCall c;
        c.recno = r;
        c.deleted = db::D4DELETED(d) != 0;
        c.date = field(d, 1);
        c.time = field(d, 2);
        c.recnoField = field(d, 3);
        c.lname = field(d, 4);
        c.fname = field(d, 5);
        c.phone = field(d, 6);
        c.company = field(d, 7);
        c.connect = field(d, 14);
        c.memo = db::F4MEMO_STR(db::D4FIELD_J(d, 15));
        out.push_back(c);
    }
    db::D4CLOSE_ALL(c4);
    return out;
}

std::vector<long> InTagOrder(const std::string& tag, const std::string& path) {
    db::Code4 c4;
    db::D4INIT(c4);
    std::vector<long> out;
    db::Data4* d = db::D4OPEN(c4, path);
    if (!d) {
        ADD_FAILURE() << "cannot open " << path << ": " << db::E4TEXT(c4);
        return out;
    }
    db::D4TAG_SELECT(d, db::D4TAG(d, tag.c_str()));
    for (int rc = db::D4TOP(d); rc == 0 && !db::D4EOF(d); rc = db::D4SKIP(d, 1))
        out.push_back(db::D4RECNO(d));
    db::D4CLOSE_ALL(c4);
    return out;
}

tv::CallEntry Call(const std::string& lastName, const std::string& date, const std::string& time,
                   const std::string& connect, const std::string& note) {
    tv::CallEntry e;
    e.mode = tv::CallMode::Record;
    e.lastName = lastName;
    e.firstName = "F" + lastName;
    e.company = lastName + " Ltd";
    // The same number in every entry, so a test can tell it from the record number the table
    // assigns, such as 5 for the fifth call.
    e.recno = 7;
    e.number = "555-" + lastName;
    e.date = date;
    e.time = time;
    e.connectTime = connect;
    e.note = note;
    return e;
}

void LogAll(const std::vector<tv::CallEntry>& calls) {
    for (const tv::CallEntry& c : calls) {
        std::string why;
        // A failed assertion leaves this function but not the calling test, which goes on with the
        // calls logged so far.
        ASSERT_EQ(tv::LogCall(c, &why), 0) << why;
    }
}

ProgramRun RunProgram(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForStarted(10000)) {
        r.err = "cannot start " + program.toStdString();
        return r;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = program.toStdString() + " did not end";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Peer::Peer(const QStringList& args) {
    // A failed start is not reported here; it shows as an empty first line, because line() then
    // finds the process not running.
    process_.start(QString::fromStdString(testenv::buildPath("log_peer").string()), args);
    process_.waitForStarted(10000);
}

Peer::~Peer() {
    if (process_.state() != QProcess::NotRunning)
        finish();
}

std::string Peer::line() {
    // Buffered lines are looked for before the process state, so output written just before the
    // peer ended is still returned.
    while (!process_.canReadLine()) {
        if (process_.state() == QProcess::NotRunning || !process_.waitForReadyRead(60000))
            break;
    }
    if (!process_.canReadLine())
        return std::string();
    std::string s = process_.readLine().toStdString();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

int Peer::finish() {
    // End of input is what makes a holding peer leave its read loop and close the table; after 60
    // seconds it is killed and the result is -1.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(60000)) {
        process_.kill();
        process_.waitForFinished(5000);
        return -1;
    }
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

}  // namespace logtest

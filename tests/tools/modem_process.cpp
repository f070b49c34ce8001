/*
 * Runs the modem emulator as a child process: orders go to its stdin, the pty's path and the
 * "done" replies come from its stdout, and the command lines it received are read from its log
 * file. The constructor takes the path line off stdout first, so that send() later finds only
 * replies there. waitForCommands() polls the log through WaitUntil, which keeps the Qt event loop
 * running; the other waits block on the process alone.
 */
#include "tests/tools/modem_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>

#include "tests/support/test_env.h"

namespace testenv {

bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

ModemProcess::ModemProcess(const QStringList& args) {
    // The serial number gives each instance its own log. A log left by an earlier run is removed,
    // or commands() would count its lines.
    static std::atomic<int> serial{0};
    log_ = QString::fromStdString(
        (testDir() / ("modem" + std::to_string(serial++) + ".log")).string());
    QFile::remove(log_);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QString::fromStdString(buildPath("hayes_modem").string()),
                   QStringList{QStringLiteral("--log"), log_} + args);
    if (!process_.waitForStarted(10000))
        return;
    QByteArray line;
    QElapsedTimer t;
    t.start();
    // The path may arrive in pieces, so they are joined until the newline. Without any output in
    // 10 seconds device_ stays empty and started() is false.
    while (!line.endsWith('\n') && t.elapsed() < 10000) {
        if (process_.waitForReadyRead(100))
            line += process_.readLine();
    }
    device_ = QString::fromLocal8Bit(line.trimmed());
}

ModemProcess::~ModemProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

bool ModemProcess::waitForLine(const QByteArray& want, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        // Lines other than `want` are consumed and dropped.
        while (process_.canReadLine())
            if (process_.readLine().trimmed() == want)
                return true;
        process_.waitForReadyRead(50);
    }
    return false;
}

void ModemProcess::send(const QString& text) {
    process_.write("send " + text.toLatin1() + "\n");
    process_.waitForBytesWritten(5000);
    waitForLine("done", 5000);
}

void ModemProcess::unplug() {
    process_.write("quit\n");
    process_.waitForBytesWritten(5000);
    process_.waitForFinished(5000);
}

QStringList ModemProcess::commands() const {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray& l : f.readAll().split('\n'))
        out << QString::fromLatin1(l);
    // A log ending in a newline splits into one empty piece too many.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

bool ModemProcess::waitForCommands(int n, int ms) const {
    return WaitUntil([&] { return commands().size() >= n; }, ms);
}

}  // namespace testenv

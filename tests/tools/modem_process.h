#pragma once
// The test side of the modem emulator (hayes_modem): starts it on a fresh pty pair, tells
// the slave's path, drives the line and reads back the command lines the modem received.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace testenv {

class ModemProcess {
  public:
    /// Starts the modem with `args` (--init/--dial/--hangup reply lists) and a log in the
    /// test directory; waits for the pty's path. Check started() before use.
    explicit ModemProcess(const QStringList& args = {});
    /// Ends the modem (closing the pty).
    ~ModemProcess();
    ModemProcess(const ModemProcess&) = delete;
    ModemProcess& operator=(const ModemProcess&) = delete;

    bool started() const { return !device_.isEmpty(); }
    /// The slave's path (/dev/pts/N): the serial device the program opens.
    const QString& device() const { return device_; }

    /// Writes `text` (with \r, \n and \xHH escapes) to the line; returns once written.
    void send(const QString& text);
    /// Ends the modem now, as an unplugged one would.
    void unplug();

    /// Every command line received so far, without its CR.
    QStringList commands() const;
    /// Waits (running the event loop) until `n` command lines were received or `ms` passed;
    /// returns whether they were.
    bool waitForCommands(int n, int ms = 15000) const;

  private:
    bool waitForLine(const QByteArray& line, int ms);

    QProcess process_;
    QString device_;
    QString log_;
};

/// Runs the event loop until `done()` holds or `ms` passed; returns done().
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

}  // namespace testenv

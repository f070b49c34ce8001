#pragma once
// The serial port through which the program talks to the modem. Plain operations on one
// QSerialPort: open with the line settings, write whole command lines, read what waits,
// send a short break, flush, close. Nothing here talks to the user: results name the
// string-table text the caller shows.

#include <QByteArray>
#include <QSerialPort>
#include <QString>

namespace dialing {

/// Results of the link's calls: 0, or the number of the string that tells the user.
inline constexpr int kLinkOk = 0;
inline constexpr int kLinkWriteFailed = 46;  // "Error writing to communication port!."
inline constexpr int kLinkOpenFailed = 47;   // missing, not permitted or held by another
inline constexpr int kLinkSetupFailed = 48;  // "Error Setting Communication State!"

class ModemLink {
  public:
    ModemLink() = default;
    ModemLink(const ModemLink&) = delete;
    ModemLink& operator=(const ModemLink&) = delete;

    /// Opens `device` (kept open when it already is) and applies the line settings: `baud`,
    /// 8 data bits, no parity, one stop bit, no flow control; both queues are flushed.
    /// kLinkOpenFailed when the device is missing, not permitted or held by another
    /// program; kLinkSetupFailed when it refuses the settings (it is closed again).
    [[nodiscard]] int open(const QString& device, int baud);
    bool isOpen() const { return port_.isOpen(); }
    /// The device of the last successful open.
    QString device() const { return port_.portName(); }

    /// Queues `line` whole and starts sending it; kLinkWriteFailed when the port refuses
    /// it (nothing of it is sent then). Without an open port: kLinkWriteFailed.
    [[nodiscard]] int write(const QByteArray& line);
    /// What has arrived, at most `max` bytes (the rest waits for the next read).
    QByteArray read(int max);
    /// Whether the device went away while open (an unplugged USB modem).
    bool lost() const;

    /// Drops what waits in both directions.
    void flush();
    /// A short break on the line (set, then cleared at once; never blocks).
    void sendBreak();
    /// Drops what came in, lets what was written go out, drops DTR and RTS, closes.
    /// Nothing when not open.
    void close();

    /// The port itself (tests read its state).
    const QSerialPort& port() const { return port_; }

  private:
    QSerialPort port_;
};

}  // namespace dialing

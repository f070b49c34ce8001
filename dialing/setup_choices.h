#pragma once
// The lists of the modem settings dialog: the ports to choose from (the COM names, "No
// Modem", the current value and the serial devices present), the speeds, and how the
// current value is found in a list.

#include <QString>
#include <QStringList>
#include <vector>

namespace dialing {

/// One entry of a list: what it shows and the value that is stored when it is chosen.
struct Choice {
    QString text;
    QString value;
};

/// A serial device present: its path, its description and its stable /dev/serial/by-id/
/// path when it has one.
struct SerialDevice {
    QString path;
    QString description;
    QString byIdPath;
};

/// The serial devices present (QSerialPortInfo, by-id links resolved).
std::vector<SerialDevice> SerialDevicesPresent();

/// COM1-COM4, "No Modem", `current` when it is none of those, then each device of
/// `devices` under its stable by-id path (when it has one) and under its own path.
std::vector<Choice> PortChoices(const QString& current, const std::vector<SerialDevice>& devices);
/// 300, 1200, 2400, 9600, 19200, then `current` when it is none of those.
std::vector<Choice> SpeedChoices(const QString& current);

/// The entry whose value is the whole of `value` (port names compared in any case), or -1.
int IndexOfValue(const std::vector<Choice>& choices, const QString& value);

}  // namespace dialing

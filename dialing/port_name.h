#pragma once
// Which serial device a Port setting names, and at what speed the line runs.

#include <QString>

#include "core/settings.h"

namespace dialing {

/// The device of Port: "COM1"-"COM4" (any case) the [Ports] entry of that name when there is
/// one, else /dev/ttyS0-/dev/ttyS3; a value starting with '/' is a device path used as it
/// is. Empty for "No Modem" and for any other text (no device to open).
QString PortDevice(const tv::AppSettings& s);

/// Whether Port is "No Modem" (dialing is off).
bool NoModem(const tv::AppSettings& s);

/// The line speed of Baud: any positive integer as it stands, else 2400.
int LineSpeed(const QString& baud);

}  // namespace dialing

/*
 * Turns the text of the Port and Baud settings into a device path and a line speed, with an empty
 * path or 2400 for text it cannot use.
 */
#include "dialing/port_name.h"

namespace dialing {

QString PortDevice(const tv::AppSettings& s) {
    const QString port = s.Port.trimmed();
    if (port.startsWith(u'/'))
        return port;
    // "com2" gives n = 2, so Ports[1] or else /dev/ttyS1; "COM5" and "COM10" name no device.
    if (port.size() == 4 && port.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        const int n = port[3].digitValue();
        if (n >= 1 && n <= 4) {
            const QString mapped = s.Ports[static_cast<std::size_t>(n - 1)].trimmed();
            return mapped.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(n - 1) : mapped;
        }
    }
    return QString();
}

bool NoModem(const tv::AppSettings& s) {
    return s.Port == QLatin1String(tv::kNoModem);
}

int LineSpeed(const QString& baud) {
    bool ok = false;
    const int speed = baud.trimmed().toInt(&ok);
    return ok && speed > 0 ? speed : 2400;
}

}  // namespace dialing

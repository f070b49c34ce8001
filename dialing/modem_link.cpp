#include "dialing/modem_link.h"

namespace dialing {

int ModemLink::open(const QString& device, int baud) {
    if (port_.isOpen() && port_.portName() != device)
        close();
    if (!port_.isOpen()) {
        if (device.isEmpty())
            return kLinkOpenFailed;
        port_.setPortName(device);
        if (!port_.open(QIODevice::ReadWrite)) {
            port_.clearError();
            return kLinkOpenFailed;
        }
    }
    const bool set = port_.setBaudRate(baud) && port_.setDataBits(QSerialPort::Data8) &&
                     port_.setParity(QSerialPort::NoParity) &&
                     port_.setStopBits(QSerialPort::OneStop) &&
                     port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!set) {
        port_.clearError();
        port_.close();
        return kLinkSetupFailed;
    }
    flush();
    return kLinkOk;
}

int ModemLink::write(const QByteArray& line) {
    if (!port_.isOpen() || line.isEmpty())
        return port_.isOpen() ? kLinkOk : kLinkWriteFailed;
    if (port_.write(line) != line.size()) {
        port_.clearError();
        return kLinkWriteFailed;
    }
    port_.flush();  // sends what the device takes now; the rest follows from the event loop
    return kLinkOk;
}

QByteArray ModemLink::read(int max) {
    if (!port_.isOpen())
        return {};
    return port_.read(max);
}

bool ModemLink::lost() const {
    // A USB modem pulled out fails its reads (EIO); a hung-up line reads as end of file.
    switch (port_.error()) {
        case QSerialPort::ResourceError:
        case QSerialPort::DeviceNotFoundError:
        case QSerialPort::ReadError:
            return true;
        default:
            return false;
    }
}

void ModemLink::flush() {
    if (port_.isOpen()) {
        port_.clear(QSerialPort::AllDirections);
        port_.readAll();
    }
}

void ModemLink::sendBreak() {
    if (!port_.isOpen())
        return;
    port_.setBreakEnabled(true);
    port_.setBreakEnabled(false);
    port_.clearError();
}

void ModemLink::close() {
    if (!port_.isOpen())
        return;
    // What was written still goes out (a hang-up written just before the program ends);
    // only what came in is dropped.
    port_.flush();
    port_.clear(QSerialPort::Input);
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.close();
    port_.clearError();
}

}  // namespace dialing

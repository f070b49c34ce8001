/*
 * Builds the entries offered for the modem's port and speed and finds a stored value among them.
 * SerialDevicesPresent gathers the devices, and PortChoices merges them with the fixed names and
 * the current setting. IndexOfValue serves both to keep duplicates out while a list is built and
 * to select the current entry afterwards.
 */
#include "dialing/setup_choices.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include "core/settings.h"

namespace dialing {

std::vector<SerialDevice> SerialDevicesPresent() {
    // The stable names of USB devices: links in /dev/serial/by-id to the device nodes.
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    std::vector<std::pair<QString, QString>> links;  // target, link
    // The links lead to device nodes, which are not regular files, so QDir::System is needed to
    // list them. Without the directory the list is empty and byIdPath stays empty.
    for (const QFileInfo& f : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        links.emplace_back(f.canonicalFilePath(), f.absoluteFilePath());

    std::vector<SerialDevice> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice d;
        d.path = info.systemLocation();
        d.description = info.description();
        // Both sides are compared as canonical paths, so a link matches its device however either
        // is written. If several links lead to one device, the last one listed is kept.
        const QString real = QFileInfo(d.path).canonicalFilePath();
        for (const auto& [target, link] : links)
            if (target == real)
                d.byIdPath = link;
        out.push_back(d);
    }
    return out;
}

std::vector<Choice> PortChoices(const QString& current, const std::vector<SerialDevice>& devices) {
    std::vector<Choice> out;
    for (int n = 1; n <= 4; ++n) {
        const QString com = QStringLiteral("COM%1").arg(n);
        out.push_back({com, com});
    }
    const QString noModem = QString::fromLatin1(tv::kNoModem);
    out.push_back({noModem, noModem});
    auto add = [&out](const QString& text, const QString& value) {
        if (!value.isEmpty() && IndexOfValue(out, value) < 0)
            out.push_back({text, value});
    };
    // The current value goes in before the devices, so a current "/dev/ttyUSB0" keeps its plain
    // text and is not repeated with a description. An empty value is not added.
    add(current, current);
    for (const SerialDevice& d : devices) {
        const QString about =
            d.description.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(d.description);
        add(d.byIdPath + about, d.byIdPath);
        add(d.path + about, d.path);
    }
    return out;
}

std::vector<Choice> SpeedChoices(const QString& current) {
    std::vector<Choice> out;
    for (const char* speed : {"300", "1200", "2400", "9600", "19200"})
        out.push_back({QString::fromLatin1(speed), QString::fromLatin1(speed)});
    if (!current.isEmpty() && IndexOfValue(out, current) < 0)
        out.push_back({current, current});
    return out;
}

int IndexOfValue(const std::vector<Choice>& choices, const QString& value) {
    // The exact match goes first; device paths stop there because their case matters. "com2" fails
    // here and then matches COM2 at index 1.
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].value == value)
            return static_cast<int>(i);
    // COM1-COM4 name the same port in any case.
    if (!value.startsWith(u'/'))
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i].value.compare(value, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
    return -1;
}

}  // namespace dialing

#include "core/settings.h"

#include <QStringList>

#include "platform/profile.h"
#include "resources/strings.h"

namespace tv {
namespace {

const QString kFile = QString::fromLatin1(kSettingsFile);

// Default captions of fields 1-21.
const char* const kDefaultCaptions[kFieldCount] = {
    "Title",  "Last Name", "First Name",   "Company",    "Address",  "Address 2", "City",
    "State",  "Zip",       "Business Ph.", "Prefix",     "Suffix",   "Ext.",      "Residence",
    "Prefix", "Suffix",    "Fax",          "Department", "Location", "Notes",     "Name",
};

// Field number (1-21) whose caption each of the 13 list columns carries.
const int kColumnField[kColumnCount] = {21, 4, 5, 7, 8, 9, 10, 14, 13, 17, 1, 18, 19};

}  // namespace

QString DefaultFieldCaption(int n) {
    if (n < 1 || n > kFieldCount)
        return QString();
    return QString::fromLatin1(kDefaultCaptions[n - 1]);
}

QString PortDefinitionText(const QString& port, const QString& baud) {
    return port + u':' + baud + QStringLiteral(",N,8,1");
}

void DeriveCaptions(AppSettings& s) {
    for (int n = 1; n <= kFieldCount; ++n)
        if (s.FieldCaptions[n - 1].isEmpty())
            s.FieldCaptions[n - 1] = DefaultFieldCaption(n);
    for (int c = 0; c < kColumnCount; ++c)
        s.ColumnCaptions[c] = s.FieldCaptions[kColumnField[c] - 1];
}

void LoadSettings(AppSettings& s, const QString& file) {
    using profile::GetPrivateProfileInt;
    using profile::GetPrivateProfileString;
    auto str = [&](const char* section, const QString& key, const QString& def, int cap) {
        return GetPrivateProfileString(QString::fromLatin1(section), key, def, cap, file);
    };
    auto num = [&](const char* section, const char* key, int def) {
        return GetPrivateProfileInt(QString::fromLatin1(section), QString::fromLatin1(key), def,
                                    file);
    };

    for (int i = 0; i < kRecentCount; ++i)
        s.File[i] = str("File", QStringLiteral("File%1").arg(i), QString(), kCapRecentFile);

    s.Userdefined = num("Display", "Userdefined", 0);
    s.Windowsdefault = num("Display", "Windowsdefault", 1);
    s.Max = num("Time", "Max", 1);
    s.Min = num("Time", "Min", 0);
    s.Scroll = num("Display", "Scroll", 0);
    s.Ontop = num("Display", "Ontop", 0);
    s.Alpha = num("Display", "Alpha", 0);
    s.Sound = num("Display", "Sound", 0);
    s.Alphabet = str("Display", QStringLiteral("Alphabet"), res::LoadString(59), kCapAlphabet);
    s.Bottons = num("Display", "Bottons", 18);

    s.ModemInit =
        str("Modem", QStringLiteral("ModemInit"), QStringLiteral("ATV1M1X4E0"), kCapModemInit);
    s.ModemDial =
        str("Modem", QStringLiteral("ModemDial"), QStringLiteral("ATDT"), kCapModemCommand);
    s.ModemHangup =
        str("Modem", QStringLiteral("ModemHangup"), QStringLiteral("ATH0"), kCapModemCommand);
    s.DialPrefix1 = str("Modem", QStringLiteral("DialPrefix1"), QString(), kCapDialAffix);
    s.DialPrefix2 =
        str("Modem", QStringLiteral("DialPrefix2"), QStringLiteral("9,"), kCapDialAffix);
    s.DialPrefix3 =
        str("Modem", QStringLiteral("DialPrefix3"), QStringLiteral("8,"), kCapDialAffix);
    s.DialSuffix1 = str("Modem", QStringLiteral("DialSuffix1"), QString(), kCapDialAffix);
    s.DialSuffix2 =
        str("Modem", QStringLiteral("DialSuffix2"), QStringLiteral("W 1234"), kCapDialAffix);
    s.Port = str("Modem", QStringLiteral("Port"), QStringLiteral("COM2"), kCapDevicePath);
    s.Baud = str("Modem", QStringLiteral("Baud"), QStringLiteral("2400"), kCapBaud);
    for (int i = 0; i < 4; ++i)
        s.Ports[i] = str("Ports", QStringLiteral("COM%1").arg(i + 1), QString(), kCapDevicePath);
    s.PortDefinition = PortDefinitionText(s.Port, s.Baud);

    s.ClipPrefix = num("Modem", "ClipPrefix", 3);
    s.ClipSuffix = num("Modem", "ClipSuffix", 2);
    s.RColor = num("Color", "RColor", 0);
    s.GColor = num("Color", "GColor", 128);
    s.BColor = num("Color", "BColor", 128);
    s.Redial = num("Modem", "Redial", 0);
    s.RedialDelay = num("Modem", "RedialDelay", 5);
    s.RedialAttempts = num("Modem", "RedialAttempts", 5);
    s.RedialCountdown = s.RedialDelay;

    for (int i = 0; i < kFieldCount; ++i)
        s.FieldCaptions[i] =
            str("Fields", QStringLiteral("Field %1").arg(i), QString(), kCapFieldCaption);
    DeriveCaptions(s);
}

bool WriteSettingInt(const QString& section, const QString& key, unsigned value) {
    return profile::WritePrivateProfileString(section, key, QString::number(value), kFile);
}

bool WriteSettingString(const QString& section, const QString& key, const QString& value) {
    return profile::WritePrivateProfileString(section, key, value, kFile);
}

QStringList ReadSettingList(const QString& section, const QString& keyPrefix, int count,
                            int capacity) {
    QStringList out;
    for (int i = 0; i < count; ++i) {
        QString v = profile::GetPrivateProfileString(section, keyPrefix + QString::number(i),
                                                     QString(), capacity, kFile);
        if (v.isEmpty())
            break;
        out.append(v);
    }
    return out;
}

}  // namespace tv

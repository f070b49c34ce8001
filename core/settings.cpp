/*
 * Loads the settings from an INI file through tables of keys, then works out the values that
 * depend on several of them. LoadSettings fills the members by walking the key tables and ends
 * with the derived ones, while the write functions and ReadSettingList go straight to the profile
 * functions and leave AppSettings untouched.
 */
#include "core/settings.h"

#include <QStringList>

#include "core/settings_keys.h"
#include "platform/profile.h"
#include "resources/strings.h"

namespace tv {
namespace {

// Used for the single writes and list reads, whatever file LoadSettings was given.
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
    // Only empty captions are filled, so the user's own names survive a second run. This comes
    // before the column loop, which copies the results: column index 0 has field 21, so it takes
    // FieldCaptions[20], "Name" by default.
    for (int n = 1; n <= kFieldCount; ++n)
        if (s.FieldCaptions[n - 1].isEmpty())
            s.FieldCaptions[n - 1] = DefaultFieldCaption(n);
    for (int c = 0; c < kColumnCount; ++c)
        s.ColumnCaptions[c] = s.FieldCaptions[kColumnField[c] - 1];
}

void LoadSettings(AppSettings& s, const QString& file) {
    using profile::GetPrivateProfileInt;
    using profile::GetPrivateProfileString;
    auto section = [](const char* name) { return QString::fromLatin1(name); };

    for (const IntKey& k : kIntKeys)
        s.*k.member =
            GetPrivateProfileInt(section(k.section), QString::fromLatin1(k.key), k.def, file);
    for (const TextKey& k : kTextKeys)
        s.*k.member = GetPrivateProfileString(section(k.section), QString::fromLatin1(k.key),
                                              DefaultOf(k), k.cap, file);
    auto numbered = [&](const NumberedKey& k, auto& into) {
        // A missing key gives an empty string here; for field captions DeriveCaptions replaces it
        // below.
        for (int i = 0; i < k.count; ++i)
            into[i] =
                GetPrivateProfileString(section(k.section), KeyName(k, i), QString(), k.cap, file);
    };
    numbered(kRecentFileKeys, s.File);
    numbered(kPortKeys, s.Ports);
    numbered(kFieldCaptionKeys, s.FieldCaptions);

    // These need Port, Baud, RedialDelay and the field captions, so they follow all the reads.
    s.PortDefinition = PortDefinitionText(s.Port, s.Baud);
    s.RedialCountdown = s.RedialDelay;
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
        // A gap ends the list: with keys 0, 1 and 3 filled, only the values of 0 and 1 are
        // returned.
        if (v.isEmpty())
            break;
        out.append(v);
    }
    return out;
}

}  // namespace tv

#pragma once
// The one table of TVPX.INI's keys: section, key, default and the AppSettings member each
// fills. LoadSettings reads by it and every dialog writes through it, so a key's spelling,
// section and default are written down once.

#include <QString>
#include <array>

#include "core/settings.h"

namespace tv {

/// An integer key and the member it fills.
struct IntKey {
    const char* section;
    const char* key;
    int def;
    int AppSettings::*member;
};

/// A text key: default `def`, or string `defString` of the string table when it is not 0;
/// `cap` counts the terminator (a longer stored value is cut on reading).
struct TextKey {
    const char* section;
    const char* key;
    const char* def;
    int defString;
    int cap;
    QString AppSettings::*member;
};

/// Numbered keys: `prefix` followed by first, first + 1, ... (File0-File3, COM1-COM4,
/// "Field 0"-"Field 20"; the window rectangle's x<n>, y<n>, w<n>, h<n> by instance).
struct NumberedKey {
    const char* section;
    const char* prefix;
    int first;
    int count;
    int cap;
};

inline constexpr std::array<IntKey, 17> kIntKeys = {{
    {"Display", "Userdefined", 0, &AppSettings::Userdefined},
    {"Display", "Windowsdefault", 1, &AppSettings::Windowsdefault},
    {"Time", "Max", 1, &AppSettings::Max},
    {"Time", "Min", 0, &AppSettings::Min},
    {"Display", "Scroll", 0, &AppSettings::Scroll},
    {"Display", "Ontop", 0, &AppSettings::Ontop},
    {"Display", "Alpha", 0, &AppSettings::Alpha},
    {"Display", "Sound", 0, &AppSettings::Sound},
    {"Display", "Bottons", 18, &AppSettings::Bottons},
    {"Modem", "ClipPrefix", 3, &AppSettings::ClipPrefix},
    {"Modem", "ClipSuffix", 2, &AppSettings::ClipSuffix},
    {"Color", "RColor", 0, &AppSettings::RColor},
    {"Color", "GColor", 128, &AppSettings::GColor},
    {"Color", "BColor", 128, &AppSettings::BColor},
    {"Modem", "Redial", 0, &AppSettings::Redial},
    {"Modem", "RedialDelay", 5, &AppSettings::RedialDelay},
    {"Modem", "RedialAttempts", 5, &AppSettings::RedialAttempts},
}};

inline constexpr std::array<TextKey, 11> kTextKeys = {{
    {"Display", "Alphabet", nullptr, 59, kCapAlphabet, &AppSettings::Alphabet},
    {"Modem", "ModemInit", "ATV1M1X4E0", 0, kCapModemInit, &AppSettings::ModemInit},
    {"Modem", "ModemDial", "ATDT", 0, kCapModemCommand, &AppSettings::ModemDial},
    {"Modem", "ModemHangup", "ATH0", 0, kCapModemCommand, &AppSettings::ModemHangup},
    {"Modem", "DialPrefix1", "", 0, kCapDialAffix, &AppSettings::DialPrefix1},
    {"Modem", "DialPrefix2", "9,", 0, kCapDialAffix, &AppSettings::DialPrefix2},
    {"Modem", "DialPrefix3", "8,", 0, kCapDialAffix, &AppSettings::DialPrefix3},
    {"Modem", "DialSuffix1", "", 0, kCapDialAffix, &AppSettings::DialSuffix1},
    {"Modem", "DialSuffix2", "W 1234", 0, kCapDialAffix, &AppSettings::DialSuffix2},
    {"Modem", "Port", "COM2", 0, kCapDevicePath, &AppSettings::Port},
    {"Modem", "Baud", "2400", 0, kCapBaud, &AppSettings::Baud},
}};

/// Written as 0 with the list colour (the list paints its own colour, not the system's);
/// never read.
inline constexpr IntKey kListBackgroundKey = {"Display", "Background", 0, nullptr};

inline constexpr NumberedKey kRecentFileKeys = {"File", "File", 0, kRecentCount, kCapRecentFile};
inline constexpr NumberedKey kPortKeys = {"Ports", "COM", 1, 4, kCapDevicePath};
inline constexpr NumberedKey kFieldCaptionKeys = {"Fields", "Field ", 0, kFieldCount,
                                                  kCapFieldCaption};

/// The four keys of the main window's rectangle for one instance, with their defaults:
/// left x, top y, right w, bottom h.
struct WindowRectKey {
    const char* prefix;
    int def;
};
inline constexpr const char kWindowRectSection[] = "TVxy";
inline constexpr std::array<WindowRectKey, 4> kWindowRectKeys = {
    {{"x", 100}, {"y", 100}, {"w", 200}, {"h", 200}}};

/// The key of member `m` (it is in the table: anything else is a bug and aborts).
const IntKey& IntKeyOf(int AppSettings::*m);
const TextKey& TextKeyOf(QString AppSettings::*m);
/// The key of entry `i` (0 = the first) of a numbered key.
QString KeyName(const NumberedKey& k, int i);
/// The default of a text key.
QString DefaultOf(const TextKey& k);

/// Writes member `m` of `s` to its key of TVPX.INI (integers as unsigned decimal text).
/// 0, or db::e4write when the settings file could not be written (the caller says so).
[[nodiscard]] int WriteSetting(const AppSettings& s, int AppSettings::*m);
[[nodiscard]] int WriteSetting(const AppSettings& s, QString AppSettings::*m);
/// Writes `value` to key `k` (for keys without a member, and numbered keys by name).
[[nodiscard]] int WriteSettingKey(const IntKey& k, unsigned value);
[[nodiscard]] int WriteNumberedKey(const NumberedKey& k, int i, const QString& value);

}  // namespace tv

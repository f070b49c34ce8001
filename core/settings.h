#pragma once
// The user settings kept in TVPX.INI: every key with its default and capacity, loaded
// once at start-up into AppSettings. A dialog that changes a setting writes its key when
// the user confirms and updates AppSettings at the same time; nothing is re-read later.

#include <QString>
#include <array>

namespace tv {

/// The settings file; without a directory it lives in the settings directory.
inline constexpr char kSettingsFile[] = "TVPX.INI";

/// Capacities of the text keys, counting a terminator: a value holds at most cap - 1
/// characters and a longer stored value is cut on reading.
inline constexpr int kCapRecentFile = 260;
inline constexpr int kCapAlphabet = 40;
inline constexpr int kCapModemInit = 61;
inline constexpr int kCapModemCommand = 21;  // ModemDial, ModemHangup
inline constexpr int kCapDialAffix = 41;     // DialPrefix1-3, DialSuffix1-2
inline constexpr int kCapBaud = 11;
inline constexpr int kCapDevicePath = 260;  // Port and the [Ports] values: device paths
inline constexpr int kCapFieldCaption = 30;
inline constexpr int kCapManualNumber = 300;
inline constexpr int kCapSearchKeyword = 64;

inline constexpr int kFieldCount = 21;   // numbered, user-visible fields
inline constexpr int kColumnCount = 13;  // choosable list columns
inline constexpr int kRecentCount = 4;

/// The Port value that means no modem is attached.
inline constexpr char kNoModem[] = "No Modem";

/// Every value loaded from TVPX.INI. Members are named after their keys; their sections,
/// keys and defaults are in core/settings_keys.h.
struct AppSettings {
    /// Every keyed member at its default (core/settings_keys.h), as a missing file gives.
    AppSettings();

    // Section "File": File0-File3, the recent data files, oldest entry last.
    std::array<QString, kRecentCount> File;

    // Section "Display".
    int Userdefined;     // open at the stored rectangle of section "TVxy"
    int Windowsdefault;  // open at the system's default place and size (wins)
    int Scroll;          // horizontal scroll bar in the record list
    int Ontop;           // the minimised main window stays above other windows
    int Alpha;           // alphabet bar shown
    int Sound;           // beep with the pick-up alert
    QString Alphabet;    // letters of the alphabet bar (default: string 59)
    int Bottons;         // alphabet button size, 10-30

    // Section "Time".
    int Max;  // display time and date
    int Min;  // display time when minimised

    // Section "Color": background of the record list.
    int RColor;
    int GColor;
    int BColor;

    // Section "Modem".
    QString ModemInit;
    QString ModemDial;
    QString ModemHangup;
    QString DialPrefix1;
    QString DialPrefix2;
    QString DialPrefix3;
    QString DialSuffix1;
    QString DialSuffix2;
    QString Port;  // "COM1"-"COM4", "No Modem", or a device path
    QString Baud;
    int ClipPrefix;  // 0-2 = prefix 1-3, 3 = none
    int ClipSuffix;  // 0-1 = suffix 1-2, 2 = none
    int Redial;
    int RedialDelay;
    int RedialAttempts;

    // Section "Ports": COM1-COM4, the devices those port names stand for (empty: the
    // default /dev/ttyS0-/dev/ttyS3).
    std::array<QString, 4> Ports;

    // Derived after loading.
    QString PortDefinition;   // Port + ":" + Baud + ",N,8,1"
    int RedialCountdown = 5;  // preset to RedialDelay

    // Section "Fields": the 21 field captions (field n under key "Field n-1"), never
    // empty after loading, and the 13 list-column captions derived from them.
    std::array<QString, kFieldCount> FieldCaptions;
    std::array<QString, kColumnCount> ColumnCaptions;
};

/// The default caption of field `n` (1-21).
QString DefaultFieldCaption(int n);

/// Loads every key, in the order the original read them, from the settings file `file`
/// (default TVPX.INI in the settings directory). Missing keys take their defaults, empty
/// captions their default captions; then the port definition, the redial countdown and
/// the column captions are derived.
void LoadSettings(AppSettings& s, const QString& file = QString::fromLatin1(kSettingsFile));

/// Fills empty field captions with their defaults and derives the 13 column captions:
/// column 1 from field 21, then fields 4, 5, 7, 8, 9, 10, 14, 13, 17, 1, 18 and 19.
/// Run after loading and after the field names are changed.
void DeriveCaptions(AppSettings& s);

/// Port + ":" + Baud + ",N,8,1", e.g. "COM2:2400,N,8,1".
QString PortDefinitionText(const QString& port, const QString& baud);

/// Writes `value` as unsigned decimal text to `key` of `section` of TVPX.INI. False when
/// TVPX.INI could not be written (the caller tells the user).
[[nodiscard]] bool WriteSettingInt(const QString& section, const QString& key, unsigned value);

/// Writes a text key of TVPX.INI unchanged. False when TVPX.INI could not be written.
[[nodiscard]] bool WriteSettingString(const QString& section, const QString& key,
                                      const QString& value);

/// Reads keys `keyPrefix`0, `keyPrefix`1, ... up to `count` keys of `section` of
/// TVPX.INI, each cut to `capacity`, stopping at the first empty or missing one
/// (sections "Manual Dial" with "Manual", "Ext_Search" with "String").
QStringList ReadSettingList(const QString& section, const QString& keyPrefix, int count,
                            int capacity);

}  // namespace tv

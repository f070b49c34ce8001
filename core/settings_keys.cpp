/*
 * Ties members of AppSettings to their rows in the key tables and writes their values to the
 * settings file. The constructor fills a new object from those rows, and WriteSetting finds a row
 * by its member pointer to learn the section and key. The write functions end in the same profile
 * call, whose success or failure written() turns into 0 or db::e4write.
 */
#include "core/settings_keys.h"

#include <cstdlib>

#include "engine/dbengine.h"
#include "platform/profile.h"
#include "resources/strings.h"

namespace tv {
namespace {

QString fileName() {
    return QString::fromLatin1(kSettingsFile);
}

int written(bool ok) {
    return ok ? 0 : db::e4write;
}

}  // namespace

AppSettings::AppSettings() {
    for (const IntKey& k : kIntKeys)
        this->*k.member = k.def;
    // A default kept in the string table, such as string 59 for Alphabet, is left empty here;
    // DefaultOf is the function that loads it.
    for (const TextKey& k : kTextKeys)
        this->*k.member = k.defString ? QString() : QString::fromLatin1(k.def);
}

const IntKey& IntKeyOf(int AppSettings::*m) {
    for (const IntKey& k : kIntKeys)
        if (k.member == m)
            return k;
    std::abort();  // a member without a key
}

const TextKey& TextKeyOf(QString AppSettings::*m) {
    for (const TextKey& k : kTextKeys)
        if (k.member == m)
            return k;
    std::abort();
}

QString KeyName(const NumberedKey& k, int i) {
    // The index counts from 0 and is added to first, so entry 0 of kPortKeys is COM1 and entry 3
    // is COM4.
    return QString::fromLatin1(k.prefix) + QString::number(k.first + i);
}

QString DefaultOf(const TextKey& k) {
    return k.defString ? res::LoadString(k.defString) : QString::fromLatin1(k.def);
}

int WriteSettingKey(const IntKey& k, unsigned value) {
    return written(profile::WritePrivateProfileString(QString::fromLatin1(k.section),
                                                      QString::fromLatin1(k.key),
                                                      QString::number(value), fileName()));
}

int WriteSetting(const AppSettings& s, int AppSettings::*m) {
    // Through the cast a negative member is written as a large positive number, -1 as 4294967295
    // with a 32-bit int.
    return WriteSettingKey(IntKeyOf(m), static_cast<unsigned>(s.*m));
}

int WriteSetting(const AppSettings& s, QString AppSettings::*m) {
    const TextKey& k = TextKeyOf(m);
    return written(profile::WritePrivateProfileString(
        QString::fromLatin1(k.section), QString::fromLatin1(k.key), s.*m, fileName()));
}

int WriteNumberedKey(const NumberedKey& k, int i, const QString& value) {
    return written(profile::WritePrivateProfileString(QString::fromLatin1(k.section), KeyName(k, i),
                                                      value, fileName()));
}

}  // namespace tv

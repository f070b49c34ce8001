#pragma once
// Windows-1252, the code page of the contact files and of settings files the original
// wrote: one byte per character, with typographic characters at 0x80-0x9F where Latin-1
// has control codes.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace ansi {

/// The characters of codes 0x80-0x9F; 0 marks the five codes the code page leaves undefined.
inline constexpr char16_t kHighCodes[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

/// The character of code `b`; the five undefined codes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map
/// to the character of the same number. constexpr: the record list makes its table from it.
constexpr char16_t CharOf(unsigned char b) {
    if (b >= 0x80 && b < 0xA0 && kHighCodes[b - 0x80] != 0)
        return kHighCodes[b - 0x80];
    return b;
}

/// `length` bytes of Windows-1252 text as text.
QString Decode(const char* bytes, qsizetype length);

/// Appends `length` bytes of Windows-1252 text to `out` as text (no temporary string: a line
/// built from several fields grows in the capacity reserved for it).
void AppendDecoded(QString& out, const char* bytes, qsizetype length);

/// `text` as Windows-1252 bytes (the inverse of Decode); a character the code page lacks,
/// and U+0000 (the texts are stored NUL-terminated), becomes '?'.
QByteArray Encode(QStringView text);

}  // namespace ansi

/*
 * Converts between Windows-1252 bytes and Qt text one code at a time, so both forms have the same
 * length in code units.
 */
#include "platform/ansi_text.h"

namespace ansi {
namespace {

char codeOf(char16_t c) {
    if (c == 0)
        return '?';  // the texts are stored NUL-terminated
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        // An undefined code stands for the character of its own number, as in CharOf: U+20AC gives
        // 0x80 and U+0081 gives 0x81, but U+0080 matches nothing and becomes '?'.
        const char16_t mapped = kHighCodes[i] != 0 ? kHighCodes[i] : char16_t(0x80 + i);
        if (mapped == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

QString Decode(const char* bytes, qsizetype length) {
    QString out;
    AppendDecoded(out, bytes, length);
    return out;
}

void AppendDecoded(QString& out, const char* bytes, qsizetype length) {
    const qsizetype at = out.size();
    out.resize(at + length);
    QChar* o = out.data() + at;
    for (qsizetype i = 0; i < length; ++i)
        o[i] = QChar(CharOf(static_cast<unsigned char>(bytes[i])));
}

QByteArray Encode(QStringView text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = codeOf(text[i].unicode());
    return out;
}

}  // namespace ansi

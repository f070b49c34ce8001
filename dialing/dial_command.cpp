/*
 * Builds the bytes of a dial command and checks them. PrefixFor and SuffixFor turn a contact's
 * selector into an affix, while ClipPrefix and ClipSuffix do so from the settings alone.
 * DialCommand joins the parts and adds the CR that IsDialable then requires.
 */
#include "dialing/dial_command.h"

#include "platform/ansi_text.h"

namespace dialing {

QString PrefixFor(const QString& selector, const tv::AppSettings& s) {
    if (selector.isEmpty())
        return QString();
    // The codes are character values, not digits: the text "1" is character 49, so it reaches the
    // default and is itself the prefix. Only the first character is compared.
    switch (selector[0].unicode()) {
        case 1:
            return s.DialPrefix1;
        case 2:
            return s.DialPrefix2;
        case 3:
            return s.DialPrefix3;
        case 4:
            return QString();
        default:
            return selector;
    }
}

QString SuffixFor(const QString& selector, const tv::AppSettings& s) {
    if (selector.isEmpty())
        return QString();
    switch (selector[0].unicode()) {
        case 1:
            return s.DialSuffix1;
        case 2:
            return s.DialSuffix2;
        default:
            return selector;
    }
}

QString ClipPrefix(const tv::AppSettings& s) {
    switch (s.ClipPrefix) {
        case 0:
            return s.DialPrefix1;
        case 1:
            return s.DialPrefix2;
        case 2:
            return s.DialPrefix3;
        default:
            return QString();
    }
}

QString ClipSuffix(const tv::AppSettings& s) {
    switch (s.ClipSuffix) {
        case 0:
            return s.DialSuffix1;
        case 1:
            return s.DialSuffix2;
        default:
            return QString();
    }
}

QByteArray DialCommand(const QString& modemDial, const QString& body) {
    return ansi::Encode(modemDial + body) + '\r';
}

bool IsDialable(const QByteArray& command) {
    if (!command.endsWith('\r'))
        return false;
    const qsizetype end = command.size() - 1;  // the CR
    for (qsizetype i = 0; i < end; ++i) {
        // Unsigned, because bytes from 0x80 up would be negative in a signed char and fail the
        // next test.
        const auto c = static_cast<unsigned char>(command[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        // "555;" plus CR has end 4 and its ';' at 3, so it passes; "55;5" plus CR has it at 2 and
        // is refused.
        if (c == ';' && i != end - 1)
            return false;
    }
    return true;
}

QByteArray StripLineEnds(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

}  // namespace dialing

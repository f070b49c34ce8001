/*
 * Takes a number to dial out of the command line and checks it. SplitDialArguments only separates
 * the raw request from the other arguments; DialableNumber decodes and judges it, and gives a
 * reason that RefusedDialText can put into a message.
 */
#include "dialing/dial_request.h"

#include <QUrl>

#include "dialing/manual_dial.h"

namespace dialing {

namespace {

const QString kTelScheme = QStringLiteral("tel:");

bool IsTelLink(const QString& arg) {
    return arg.startsWith(kTelScheme, Qt::CaseInsensitive);
}

// Digits, the modem's dial characters (* # + , for a pause, ; to stay in command mode at
// the end, W to wait for a dial tone, P and T for pulse and tone) and the separators people
// write numbers with (blank - . / parentheses).
bool IsNumberCharacter(QChar c) {
    static const QString allowed = QStringLiteral("0123456789*#+,;-. /()WwPpTt");
    return allowed.contains(c);
}

}  // namespace

// When several requests are given, the last one wins. Index 0 is the program's own name and goes
// to rest whatever it says.
DialArguments SplitDialArguments(const QStringList& arguments) {
    DialArguments out;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (i > 0 && a == QLatin1String("--dial")) {
            // The ++i consumes the number so that it does not land in rest as well. A tel: link
            // after --dial is taken whole too, and DialableNumber drops its scheme.
            out.dial = i + 1 < arguments.size() ? arguments[++i] : QString();
        } else if (i > 0 && IsTelLink(a)) {
            out.dial = a;
        } else {
            out.rest << a;
        }
    }
    return out;
}

std::optional<QString> DialableNumber(const QString& request, QString* why) {
    auto refuse = [why](const QString& reason) -> std::optional<QString> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QString number = request;
    if (IsTelLink(number))
        number = QUrl::fromPercentEncoding(number.mid(kTelScheme.size()).toUtf8());
    // Runs after the decoding, so that "tel:555%0A" is caught, and before trimmed(), which would
    // silently remove a line break at either end.
    for (QChar c : number)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return refuse(QStringLiteral("It holds a line break or another control character."));
    number = number.trimmed();
    if (number.isEmpty())
        return refuse(QStringLiteral("It holds no number."));
    for (QChar c : number)
        if (!IsNumberCharacter(c))
            return refuse(
                QStringLiteral("It holds \"%1\", which is not part of a phone number.").arg(c));
    // The first ';' must be the last character, which also rules out a second one: in "555;;" the
    // first is at 3, the end at 4.
    const qsizetype semicolon = number.indexOf(QLatin1Char(';'));
    if (semicolon >= 0 && semicolon != number.size() - 1)
        return refuse(QStringLiteral("A \";\" may only end a number."));
    // Measured after decoding and trimming, so escapes and outer blanks do not count towards the
    // limit.
    if (number.size() > kManualNumberMax)
        return refuse(QStringLiteral("It is longer than %1 characters.").arg(kManualNumberMax));
    return number;
}

QString RefusedDialText(const QString& why) {
    return QStringLiteral("The number to dial was refused.\n") + why;
}

QString NotTakenDialText(bool busy) {
    return QStringLiteral("The number to dial was not taken.\n") +
           (busy ? QStringLiteral("Telvora is busy with another window or a call. Close the "
                                  "window or end the call, then dial the number again.")
                 : QStringLiteral("The running copy of Telvora ended or did not answer."));
}

}  // namespace dialing

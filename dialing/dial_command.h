#pragma once
// The dial command: ModemDial, then the number with its dial prefix and suffix, then CR;
// the affix a contact's selector chooses; and the checks a command passes before it goes
// to the modem. Plain functions, no state.

#include <QByteArray>
#include <QString>

#include "core/settings.h"

namespace dialing {

/// The prefix a contact's prefix selector chooses: empty text none; code 1, 2, 3
/// DialPrefix1-3; code 4 none; any other text the selector itself.
QString PrefixFor(const QString& selector, const tv::AppSettings& s);
/// The suffix a suffix selector chooses: empty text none; code 1, 2 DialSuffix1-2; any
/// other text (codes 3 and 4 included) the selector itself.
QString SuffixFor(const QString& selector, const tv::AppSettings& s);

/// The clipboard dial's prefix by ClipPrefix (0-2: DialPrefix1-3, else none) and suffix by
/// ClipSuffix (0-1: DialSuffix1-2, else none).
QString ClipPrefix(const tv::AppSettings& s);
QString ClipSuffix(const tv::AppSettings& s);

/// ModemDial + `body` + CR, as the bytes that go to the modem (Windows-1252), whole: no
/// length limit.
QByteArray DialCommand(const QString& modemDial, const QString& body);

/// Whether `command` (as DialCommand makes it) may go to the modem: no control character
/// but its final CR, and no ';' except as the last character before the CR (a ';' inside
/// would end the dial and run the rest as modem commands).
bool IsDialable(const QByteArray& command);

/// `text` without any CR or LF, the other characters in their order.
QByteArray StripLineEnds(const QByteArray& text);

}  // namespace dialing

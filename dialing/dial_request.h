#pragma once
// A number handed to the program from outside: `telvora --dial NUMBER` or a tel: link
// (`telvora tel:NUMBER`, the desktop entry's %u). The text comes from another program, so
// it is checked before it goes near the modem: one line, no control characters, only the
// characters a phone number is written with, a ";" only at the end, at most a manual
// number's length. tel: escapes are decoded first; visual separators stay as they are.

#include <QString>
#include <QStringList>
#include <optional>

namespace dialing {

/// What the command line asks for: the arguments left for the program (the contact file)
/// and the dial request's raw text, when there is one.
struct DialArguments {
    QStringList rest;             // arguments[0] and everything that is not a dial request
    std::optional<QString> dial;  // the text after --dial, or a whole tel: argument
};

/// Splits `arguments` (as QCoreApplication::arguments() gives them). "--dial" without a
/// following argument asks for an empty number (refused by DialableNumber).
DialArguments SplitDialArguments(const QStringList& arguments);

/// The number `request` stands for ("tel:" dropped and its escapes decoded, blanks at the
/// ends trimmed), or none with the reason in `why`.
std::optional<QString> DialableNumber(const QString& request, QString* why);

/// The message shown when a request was refused.
QString RefusedDialText(const QString& why);

/// The message shown when the running copy did not take a number: `busy` when it showed
/// another window or ran a call, else it ended or did not answer.
QString NotTakenDialText(bool busy);

}  // namespace dialing

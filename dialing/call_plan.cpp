/*
 * Builds the fixed description of a call from a contact, a typed number or the clipboard. Each
 * planner keeps two forms of the number: the bare one for the call log, and the dial body, which
 * is also what the caller text shows. Contact fields pass through text() to become QStrings, and
 * StoredNumber decides whether a kind of number exists before DialledNumber adds its affixes.
 */
#include "dialing/call_plan.h"

#include <cstring>

#include "dialing/dial_command.h"
#include "platform/ansi_text.h"

namespace dialing {
namespace {

QString text(const char* member) {
    // The length comes from strlen, so a record member must be zero-terminated before it gets
    // here.
    return ansi::Decode(member, static_cast<qsizetype>(std::strlen(member)));
}

}  // namespace

QString StoredNumber(NumberKind kind, const tv::ContactRecord& rec) {
    switch (kind) {
        case NumberKind::Business:
            return text(rec.PHONE);
        case NumberKind::Residence:
            return text(rec.HOMEPH);
        case NumberKind::Extension:
            return text(rec.EXT);
        case NumberKind::Fax:
            return text(rec.FAX);
        case NumberKind::None:
            break;
    }
    return QString();
}

QString DialledNumber(NumberKind kind, const tv::ContactRecord& rec, const tv::AppSettings& s) {
    switch (kind) {
        case NumberKind::Business:
            return PrefixFor(text(rec.PREFIX), s) + text(rec.PHONE) +
                   SuffixFor(text(rec.SUFFIX), s);
        case NumberKind::Residence:
            return PrefixFor(text(rec.HOMEPREFIX), s) + text(rec.HOMEPH) +
                   SuffixFor(text(rec.HOMESUFFIX), s);
        default:
            // Extension and fax have no affix selectors, and None gives an empty string.
            return StoredNumber(kind, rec);
    }
}

std::optional<CallPlan> PlanRecordCall(const tv::ContactRecord& rec, long recno,
                                       const QString& note, NumberKind chosen,
                                       const tv::AppSettings& s,
                                       const std::function<NumberKind()>& askNumber) {
    CallPlan p;
    p.mode = DialMode::Record;
    p.recno = recno;
    p.lastName = text(rec.LNAME);
    p.firstName = text(rec.FNAME);
    p.company = text(rec.COMPANY);
    p.attachedNote = note;
    p.callerText = p.firstName + u' ' + p.lastName + u'\n' + p.company + u'\n';

    NumberKind kind = chosen;
    // A chosen kind of None also counts as empty and leads to the question.
    if (StoredNumber(kind, rec).isEmpty()) {
        p.numberReplaced = true;
        // With no callback to ask, the call is cancelled as if the user had picked None.
        kind = askNumber ? askNumber() : NumberKind::None;
        // The pick is checked once more and not asked again: choosing a kind whose field is empty
        // cancels the call too.
        if (kind == NumberKind::None || StoredNumber(kind, rec).isEmpty())
            return std::nullopt;
    }
    p.kind = kind;
    p.number = StoredNumber(kind, rec);
    // With a prefix of "9," and no suffix, a stored 5550100 stays as it is in number, while
    // dialBody becomes 9,5550100.
    p.dialBody = DialledNumber(kind, rec, s);
    p.callerText += p.dialBody;
    // The extension is shown but not dialled. It appears only for a business number that was not
    // replaced, and only when it has at least two characters.
    if (!p.numberReplaced && kind == NumberKind::Business && std::strlen(rec.EXT) > 1)
        p.callerText += QStringLiteral("\nExt: ") + text(rec.EXT);
    return p;
}

CallPlan PlanManualCall(const QString& number) {
    CallPlan p;
    p.mode = DialMode::Manual;
    // The fixed name fills the last-name field, and recno keeps its 0 because no contact belongs
    // to the call.
    p.lastName = QString::fromLatin1(tv::kManualDialName);
    p.number = number;
    p.dialBody = number;
    p.callerText = p.lastName + u'\n' + number;
    return p;
}

CallPlan PlanClipboardCall(const QString& number, const tv::AppSettings& s) {
    CallPlan p;
    p.mode = DialMode::Clipboard;
    p.lastName = QString::fromLatin1(tv::kClipboardDialName);
    p.number = number;
    // The affixes go into the dial body alone; number keeps the clipboard's digits for the log.
    p.dialBody = ClipPrefix(s) + number + ClipSuffix(s);
    p.callerText = p.lastName + u'\n' + p.dialBody;
    return p;
}

}  // namespace dialing

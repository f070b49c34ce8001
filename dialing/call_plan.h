#pragma once
// What one call dials, shows and logs, fixed when the call starts: the caller text of the
// dial box, the dial body that follows ModemDial, and the party and number the call log
// gets. Taking it once keeps a call from dialling or logging another contact when the
// current record or the number choice changes while it runs (a redial, F5-F7, printing).

#include <QString>
#include <functional>
#include <optional>

#include "calllog/call_entry.h"
#include "core/contact_record.h"
#include "core/settings.h"

namespace dialing {

/// Record, Manual or Clipboard: where the number of a call comes from.
using DialMode = tv::CallMode;
/// Which number of a contact a call carries.
enum class NumberKind { None, Business, Residence, Extension, Fax };

struct CallPlan {
    DialMode mode = DialMode::Record;
    NumberKind kind = NumberKind::None;
    /// The chosen number was empty and another was picked (the clock does not run).
    bool numberReplaced = false;
    QString callerText;  // who and what is dialled, for the dial box
    QString dialBody;    // prefix + number + suffix: what follows ModemDial
    QString attachedNote;
    // The call log's party and number.
    QString lastName;  // LNAME, or "Manual Dial" / "Clipboard Dial"
    QString firstName;
    QString company;
    long recno = 0;  // the contact's record number (Record calls)
    QString number;  // the number dialled, without prefix and suffix
};

/// The number of kind `kind` of `rec` as it is stored.
QString StoredNumber(NumberKind kind, const tv::ContactRecord& rec);
/// The number of kind `kind` as it is dialled: a business number with the PREFIX and
/// SUFFIX selectors' affixes, a residence number with HOMEPREFIX and HOMESUFFIX's, an
/// extension or fax number alone.
QString DialledNumber(NumberKind kind, const tv::ContactRecord& rec, const tv::AppSettings& s);

/// The call of contact `rec` (record `recno`, attached note `note`) with the number of
/// `chosen` (Business, Residence or Extension). When that number is empty, `askNumber` (the
/// number-choice dialog) picks another kind; None from it cancels the call (no plan).
std::optional<CallPlan> PlanRecordCall(const tv::ContactRecord& rec, long recno,
                                       const QString& note, NumberKind chosen,
                                       const tv::AppSettings& s,
                                       const std::function<NumberKind()>& askNumber);
/// The call of a manual number (prefix and suffix already in it).
CallPlan PlanManualCall(const QString& number);
/// The call of a clipboard number, with the clipboard prefix and suffix.
CallPlan PlanClipboardCall(const QString& number, const tv::AppSettings& s);

}  // namespace dialing

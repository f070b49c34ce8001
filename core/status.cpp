/*
 * Turns an engine code into a sentence for the user and shows it in an error box.
 * ReportWriteFailure takes its text from WriteFailedText, which in turn puts the caller's words
 * above the reason from FailureReason.
 */
#include "core/status.h"

#include "core/app.h"
#include "engine/dbengine.h"
#include "resources/strings.h"

namespace tv {

QString FailureReason(int code, const QString& engineText) {
    QString reason;
    if (code == db::r4locked) {
        reason = QStringLiteral("Another user is working on this record.\nWait and try again!");
    } else if (code == db::e4parm) {
        reason = QStringLiteral("No data file is open.");
    } else {
        // Only this branch uses engineText. A code of 0 would also end here and read as a refusal,
        // so callers pass failures only.
        reason = QStringLiteral("The file refused the change (error %1).").arg(code);
        if (!engineText.isEmpty())
            reason += QLatin1Char('\n') + engineText;
    }
    return reason;
}

QString WriteFailedText(const QString& what, int code, const QString& engineText) {
    return what + QLatin1Char('\n') + FailureReason(code, engineText);
}

int ReportWriteFailure(QWidget* owner, const QString& what, int code, const QString& engineText) {
    App::current().ui().messageBox(owner, WriteFailedText(what, code, engineText),
                                   res::LoadString(res::kCaptionError), ui::MB_OK);
    return code;
}

}  // namespace tv

/*
 * Turns a result code into one sentence for the user and sets the engine's own reason on a line
 * below it. The append failure box puts its own heading above that same text.
 */
#include "calllog/log_messages.h"

#include "calllog/call_log_store.h"
#include "core/app.h"
#include "resources/strings.h"

namespace tv {

QString LogFailureText(int code, const std::string& why) {
    QString text;
    // The last branch takes every code not named here, so a new code reads as damage until it gets
    // its own branch.
    if (code == db::r4locked)
        text = QStringLiteral("The call log is in use by another station.");
    else if (code == kNotCallLog)
        text = QStringLiteral("The file TVLOG.DBF is not a call log; it was left as it is.");
    else if (code == db::e4create)
        text = QStringLiteral("The call log could not be created.");
    else
        text =
            QStringLiteral("The call log is damaged or cannot be written; it was left as it is.");
    // With no reason the text ends without a line break.
    if (!why.empty())
        text += QStringLiteral("\n") + QString::fromLocal8Bit(why.c_str());
    return text;
}

QString LogCallFailedText(int code, const std::string& why) {
    return QStringLiteral("This call could not be written to the call log.\n") +
           LogFailureText(code, why);
}

void ShowLogCallFailed(QWidget* owner, int code, const std::string& why) {
    App::current().ui().messageBox(owner, LogCallFailedText(code, why),
                                   res::LoadString(res::kCaptionError), ui::MB_ICONEXCLAMATION);
}

}  // namespace tv

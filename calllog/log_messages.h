#pragma once
// The call log's own messages for failures the log reports (beyond the string table's
// 24-27): why a log could not be opened, flushed or written, and the box a failed call
// append shows.

#include <QString>
#include <string>

class QWidget;

namespace tv {

/// One sentence saying why the log could not be used after result `code` (50 in use by
/// another station, kNotCallLog, damaged, cannot be written), with the engine's `why`.
QString LogFailureText(int code, const std::string& why);

/// The text of the box shown when a call could not be logged (code and why as LogCall gave).
QString LogCallFailedText(int code, const std::string& why);

/// Shows that box ("Telvora Error") through the application's Ui, owned by `owner`.
void ShowLogCallFailed(QWidget* owner, int code, const std::string& why);

}  // namespace tv

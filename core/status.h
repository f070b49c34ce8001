#pragma once
// The result convention of every call in the program that can fail: 0 is success,
// anything else is the engine's code (db::r4locked 50: another user holds the lock;
// db::r4noOpen 70: the file could not be opened; negatives: the file refused the change,
// is damaged, or the disk failed). Such calls are [[nodiscard]]; their caller tells the
// user and never shows success for a change that was not made.
//
// The texts below name what was not saved; callers use a string of the string table
// instead where one says it (57: record locked, unable to delete; 39: memo locked).

#include <QString>

class QWidget;

namespace tv {

inline constexpr int kDone = 0;

/// Why a write failed, for the user: "Another user is working on this record." for 50,
/// "No data file is open." for e4parm, otherwise "The file refused the change (error
/// <code>)." followed by the engine's text when there is one.
QString FailureReason(int code, const QString& engineText = {});

/// `what` (e.g. "The contact was not saved.") on its own line, then FailureReason.
QString WriteFailedText(const QString& what, int code, const QString& engineText = {});

/// Shows WriteFailedText in an error box ("Telvora Error", OK) through the application's
/// Ui, owned by `owner`. Returns `code` so a caller can pass the result on.
int ReportWriteFailure(QWidget* owner, const QString& what, int code,
                       const QString& engineText = {});

}  // namespace tv

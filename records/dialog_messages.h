#pragma once
// The messages of the record dialogs that the string table has no number for, and the
// boxes they share.

#include <QString>

class QWidget;

namespace records {

/// Shown when a record turns out marked deleted once its lock was taken.
inline constexpr char kDeletedByOtherText[] =
    "This record was deleted by another user.\nYou will not be able to edit record.\nonly "
    "view record.";
/// A record that the engine refused to read.
inline constexpr char kRecordMissingText[] = "Record do not exist";

/// Information box (caption 44, information icon) with string `id`.
void InfoString(QWidget* owner, int id);
/// Information box with `text`.
void InfoText(QWidget* owner, const QString& text);
/// Error box (caption 45) with `text`.
void ErrorText(QWidget* owner, const QString& text);

class EditSession;
/// Tells the user what `session` found when it opened its record, as the edit and notes
/// dialogs do before they show: kRecordMissingText (error) when the record could not be
/// read, then string 39 when the note is locked, then why the record can only be viewed
/// (22 another user holds it, kDeletedByOtherText, 55 a read-only file). False when the
/// record could not be read (the dialog does not open).
bool TellOpenedSession(const EditSession& session, QWidget* owner);

}  // namespace records

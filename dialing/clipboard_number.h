#pragma once
// The number of a clipboard dial: the first line of the clipboard's text, trimmed, at most
// a number field's 40 characters; a number that is not all digits is dialled only when the
// user says so.

#include <QString>
#include <optional>

class QWidget;

namespace ui {
class Ui;
}

namespace dialing {

/// The most characters of a clipboard number (a full number field).
inline constexpr int kClipboardNumberMax = 40;

/// The number `text` gives: its first line, trimmed, cut to kClipboardNumberMax.
QString ClipboardNumberOf(const QString& text);

/// FetchClipboardNumber: the clipboard's number, or none. No text, or only blanks: string
/// 60; no clipboard data at all: string 61; a number with a character other than a digit:
/// the question of string 62, and No gives none. Boxes are owned by `owner`.
std::optional<QString> FetchClipboardNumber(ui::Ui& theUi, QWidget* owner);

}  // namespace dialing

#pragma once
// The string table: the program's numbered texts (messages, captions, filters), addressed
// by number as the message boxes and dialogs name them.

#include <QString>

namespace res {

/// String `id` of the table, with "\n" as a real line break; empty when there is none.
QString LoadString(int id);

/// Whether the table holds string `id`.
bool HasString(int id);

inline constexpr int kCaptionInformation = 44;  // "Telvora Information"
inline constexpr int kCaptionError = 45;        // "Telvora Error"

}  // namespace res

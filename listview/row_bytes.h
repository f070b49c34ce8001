#pragma once
// Scans and conversions of the bytes of a row's columns, sixteen bytes at a time. They read
// (and PutAnsiChunked writes) up to kRowBytesSlack bytes (characters) past the end of the
// range they are given: callers keep that much room behind it. Bytes read there do not
// change the result; characters written there are garbage for the caller to overwrite.

#include <QChar>
#include <array>

namespace listview {

inline constexpr int kRowBytesSlack = 64;

/// The character of each byte of Windows-1252, made once from the code page's mapping.
extern const std::array<char16_t, 256> kAnsiChars;

/// Length of the text `bytes[0, length)` shows: up to the first NUL, without the blanks
/// that end it.
int ShownLength(const char* bytes, int length);

/// Writes the characters of `bytes[0, length)` at `out` and returns out + length.
QChar* PutAnsiChunked(QChar* out, const char* bytes, int length);

}  // namespace listview

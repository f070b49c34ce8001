#pragma once
// Automatic capitalisation of names as the add dialog and the delimited import apply it.
// Texts are bytes in Windows-1252, the code page of the contact files; case changes use
// that code page's letter pairs: A-Z/a-z, À-Þ/à-þ (not ×/÷), Š/š, Œ/œ, Ž/ž, Ÿ/ÿ.
// ß and µ have no capital in the code page and stay as they are.

#include <cstddef>

namespace tv {

/// The capital of Windows-1252 character `c`, or `c` when it has none.
unsigned char AnsiUpper(unsigned char c);
/// The small letter of Windows-1252 character `c`, or `c` when it has none.
unsigned char AnsiLower(unsigned char c);

/// Rewrites the NUL-terminated `text` in place so that each word starts with a capital and
/// goes on in small letters; a word starts after white space (tab, line feed, vertical
/// tab, form feed, carriage return, space), so a hyphen or an apostrophe starts none:
/// "NEW YORK" and "new york" become "New York", "jean-paul" becomes "Jean-paul".
/// Returns `text`. A null `text` is returned as it is.
char* CapitalizeWords(char* text);

/// The same on `length` bytes (no terminator needed; NUL bytes are ordinary characters).
void CapitalizeWords(char* text, std::size_t length);

}  // namespace tv

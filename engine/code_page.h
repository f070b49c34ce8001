#pragma once
// Code pages of tables: the language-driver byte of the header names one; Windows-1252 when
// it names none we know. Conversion to and from UTF-8 for tools and the user interface.
#include <cstdint>
#include <string>

namespace db {

/// iconv name of the code page a language-driver byte names ("CP1252" by default).
const char* codePageName(uint8_t languageDriver);

/// Converts table bytes in that code page to UTF-8 (bytes that do not map become U+FFFD).
std::string toUtf8(const std::string& bytes, uint8_t languageDriver);

/// Converts UTF-8 to the code page; characters it cannot hold become '?'. False when the
/// input is not valid UTF-8 (out then holds what converted before the fault).
bool fromUtf8(const std::string& utf8, uint8_t languageDriver, std::string& out);

}  // namespace db

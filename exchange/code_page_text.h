#pragma once
// Text of an outside file turned into the bytes of the contact file's code page
// (Windows-1252), and back. An outside file that is valid UTF-8 is read as UTF-8; any other
// file is taken to be Windows-1252 already.

#include <string>
#include <string_view>

namespace tv::exchange {

/// True when the whole file at `path` is valid UTF-8 (a byte order mark included); false
/// when it is not, or cannot be read.
bool FileIsUtf8(const std::string& path);

/// True when `bytes` are valid UTF-8.
bool IsUtf8(std::string_view bytes);

/// Converts texts of one outside file to Windows-1252 and counts the characters the code
/// page cannot hold (each becomes one "?").
class CodePageConverter {
  public:
    /// `utf8`: the file's texts are UTF-8; else they are Windows-1252 and pass unchanged.
    explicit CodePageConverter(bool utf8) : utf8_(utf8) {}

    /// `in` in the code page, into `out` (replaced). Invalid UTF-8 sequences count as
    /// characters the code page cannot hold.
    void convert(std::string_view in, std::string& out);

    /// Characters turned into "?" so far.
    long long replaced() const { return replaced_; }
    bool utf8() const { return utf8_; }

  private:
    bool utf8_;
    long long replaced_ = 0;
};

/// UTF-8 of Windows-1252 `bytes` (the five undefined codes as the characters of the same
/// number).
std::string Utf8FromCodePage(std::string_view bytes);

}  // namespace tv::exchange

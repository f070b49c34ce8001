#pragma once
// The rules by which one line of a delimited text file becomes fields. A line holds values
// between a quote character Q, separated by an end-of-field character E:
//   'Mr.';'SMITH';'john'
// The rules are those of the files this program has always read and written, faults of the
// format included (an empty unquoted field is lost, a run of E counts as one), so files made
// for it import as they always did.

#include <string>
#include <string_view>
#include <vector>

namespace tv::exchange {

/// At most this many chunks are joined into fields on one line.
inline constexpr int kMaxJoinsPerLine = 100;

/// The text of a line as the splitter sees it. `content` is the line without its line end
/// (LF or CR LF), cut at its first NUL; `terminated` tells whether a line end followed the
/// content (false for a last line without one and for a line cut at a NUL). When the line
/// was not terminated and its last character is not `quote`, that character is removed (the
/// rule that drops the line feed of a line read with it). Returns the text to split.
std::string_view ApplyLineEndRule(std::string_view content, bool terminated, char quote);

/// True when `text` is empty or holds only blanks (spaces and tabs): such lines are skipped.
bool IsBlankLine(std::string_view text);

/// Splits `text` into its field values, fields numbered from 1 as `fields[0]`, ... :
/// 1. chunks are cut at every `end`; runs of `end` count as one cut and `end` at either edge
///    gives no chunk;
/// 2. a field starts as the next chunk; while it does not end in `quote`, chunks are left and
///    fewer than kMaxJoinsPerLine chunks were joined on the line, `end` and the next chunk are
///    appended (an `end` inside a quoted value stays, a run of them shrinks to one);
/// 3. the value is the field without its first and its last character (empty when the field
///    has fewer than two).
/// `fields` is replaced (its strings' storage is reused).
void SplitDelimitedLine(std::string_view text, char quote, char end,
                        std::vector<std::string>& fields);

}  // namespace tv::exchange

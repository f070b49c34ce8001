#pragma once
// Writing an export: the output file (created or emptied, written through a buffer, every
// write and the close checked) and the files an export must never overwrite.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/contact_record.h"
#include "exchange/export_lines.h"

namespace tv::exchange {

/// `tablePath` and the files of the same name beside it with the extensions .MDX and .DBT
/// in any letter case (its production index and memo file), those that exist.
std::vector<std::string> TableFiles(const std::string& tablePath);

/// True when `target` exists and is the same file as one of `files` (through any path or
/// link).
bool IsOneOf(const std::string& target, const std::vector<std::string>& files);

/// An output file written through a buffer.
class TextOut {
  public:
    TextOut() = default;
    ~TextOut();
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    /// Creates `path`, or empties it when it exists. 0, else db::e4create.
    [[nodiscard]] int open(const std::string& path);
    /// Takes `bytes`; writes them out when the buffer is full. 0, else db::e4write.
    [[nodiscard]] int write(std::string_view bytes);
    /// Writes what is buffered and closes the file. 0, else db::e4write.
    [[nodiscard]] int close();
    /// The buffer the caller may append to directly; write("") hands it over.
    std::string& buffer() { return buf_; }

  private:
    [[nodiscard]] int drain();
    int fd_ = -1;
    bool failed_ = false;
    std::string buf_;
};

enum class ExportLayout { Delimited, FixedLength };

/// Fills `rec` with the next contact of the walk; false when the walk has ended.
using NextContact = std::function<bool(ContactRecord& rec)>;

/// Writes one line per contact of `next` to `path` in `layout` (`progress` gets the count,
/// from 1, before each line). Delimited lines take the records as `next` fills them; for
/// fixed-length lines the record is cleared to zero before each one (so the residence dial
/// choices, which no field holds, are empty). Returns 0; db::e4create when the file cannot
/// be created (nothing written); db::e4write when a write failed. `count` gets the lines
/// written either way.
[[nodiscard]] int ExportText(ExportLayout layout, const std::string& path, const NextContact& next,
                             ContactRecord& rec, const DialTexts& dial,
                             const std::function<void(long long)>& progress, long long& count);

}  // namespace tv::exchange

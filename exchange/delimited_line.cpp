/*
 * Works on one line at a time without keeping state between calls. The importer applies the line
 * end rule first, skips the line if blank, and then splits what is left, so the splitter sees the
 * shortened text.
 */
#include "exchange/delimited_line.h"

namespace tv::exchange {

std::string_view ApplyLineEndRule(std::string_view content, bool terminated, char quote) {
    // With quote ' an unterminated 'a';bc becomes 'a';b, while 'a';'b' is left whole.
    if (!terminated && !content.empty() && content.back() != quote)
        content.remove_suffix(1);
    return content;
}

bool IsBlankLine(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

void SplitDelimitedLine(std::string_view text, char quote, char end,
                        std::vector<std::string>& fields) {
    size_t used = 0;  // fields filled so far; the strings beyond keep their storage
    size_t pos = 0;
    // The next chunk: the text up to the next `end`, after any run of `end`. False at the end.
    auto nextChunk = [&](std::string_view& chunk) {
        // Skipping the run first means a chunk is never empty, so field.back() below has a
        // character to read.
        while (pos < text.size() && text[pos] == end)
            ++pos;
        if (pos >= text.size())
            return false;
        size_t stop = text.find(end, pos);
        if (stop == std::string_view::npos)
            stop = text.size();
        chunk = text.substr(pos, stop - pos);
        pos = stop;
        return true;
    };
    // Counted over the whole line, not per field.
    int joins = 0;
    std::string_view chunk;
    while (nextChunk(chunk)) {
        if (used == fields.size())
            fields.emplace_back();
        std::string& field = fields[used++];
        field.assign(chunk);
        // With ' and ; the text 'Smith;John' arrives as two chunks and is joined again before its
        // quotes are cut.
        while (field.back() != quote && joins < kMaxJoinsPerLine && nextChunk(chunk)) {
            field.push_back(end);
            field.append(chunk);
            ++joins;
        }
        if (field.size() < 2) {
            field.clear();
        } else {
            // Whatever stands at the edges goes, quote or not: a last field abc becomes b.
            field.pop_back();
            field.erase(0, 1);
        }
    }
    // Drops values left over from a longer line before.
    fields.resize(used);
}

}  // namespace tv::exchange

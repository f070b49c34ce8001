// The rules that cut a delimited line into field values, as a table of lines and the
// values they give, and the line reader's line ends, NULs, long lines and byte order mark.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "exchange/delimited_line.h"
#include "exchange/line_reader.h"
#include "tests/support/test_env.h"

namespace {

using tv::exchange::ApplyLineEndRule;
using tv::exchange::IsBlankLine;
using tv::exchange::LineReader;
using tv::exchange::SplitDelimitedLine;
using Values = std::vector<std::string>;

struct SplitCase {
    const char* what;
    std::string line;  // the text after the line-end rule
    char quote, end;
    Values values;
};

TEST(DelimitedLine, SplitsAsTheFormatDefines) {
    const std::string longValue = "'" + std::string(150, 'x') + "';'z'";
    const SplitCase cases[] = {
        {"the example line",
         "'Mr.';'SMITH';'john';'';'12 high st'",
         '\'',
         ';',
         {"Mr.", "SMITH", "john", "", "12 high st"}},
        {"an empty unquoted field is lost", "'a';;'c'", '\'', ';', {"a", "c"}},
        {"an empty quoted field stays", "'a';'';'c'", '\'', ';', {"a", "", "c"}},
        {"E inside a quoted value", "'Smith; Jr.';'x'", '\'', ';', {"Smith; Jr.", "x"}},
        {"a run of E inside a value shrinks", "'a;;b'", '\'', ';', {"a;b"}},
        {"an unquoted value joins the next field", "12;'x';'y'", '\'', ';', {"2;'x", "y"}},
        {"E at the edges gives no chunk", ";;'a';'b';;", '\'', ';', {"a", "b"}},
        {"the default characters", "\"John\",\"Smith\",\"\"", '"', ',', {"John", "Smith", ""}},
        {"a quote inside a value is kept", "\"5\" disk\",\"b\"", '"', ',', {"5\" disk", "b"}},
        {"the opening character may be anything", "xabc',|q'", '\'', ',', {"abc", "q"}},
        {"a one-character field is empty", "';'", '\'', ';', {"", ""}},
        {"an empty line has no field", "", '"', ',', {}},
        {"only E", ",,,", '"', ',', {}},
        {"a field that never ends in Q takes the rest", "'a;b;c", '\'', ';', {"a;b;"}},
        {"a long value arrives whole", longValue, '\'', ';', {std::string(150, 'x'), "z"}},
    };
    std::vector<std::string> fields = {"stale", "storage", "x", "y", "z", "w"};
    for (const SplitCase& c : cases) {
        SplitDelimitedLine(c.line, c.quote, c.end, fields);
        EXPECT_EQ(fields, c.values) << c.what;
    }
}

TEST(DelimitedLine, JoiningStopsAfterOneHundredChunksOnALine) {
    std::string line = "'v";
    for (int i = 0; i < 110; ++i)
        line += ";c";
    std::vector<std::string> fields;
    SplitDelimitedLine(line, '\'', ';', fields);
    // The first field took 100 joined chunks; each of the ten left is a field of its own.
    ASSERT_EQ(fields.size(), 11u);
    std::string first = "'v";
    for (int i = 0; i < 100; ++i)
        first += ";c";
    EXPECT_EQ(fields[0], first.substr(1, first.size() - 2));
    EXPECT_EQ(fields[1], "");  // "c": its first and last character removed
}

TEST(DelimitedLine, LineEndRuleAndBlankLines) {
    struct Case {
        std::string content;
        bool terminated;
        std::string text;
    } cases[] = {
        {"'a';'b'", true, "'a';'b'"},   // the line end was the removed character
        {"'a';'b'", false, "'a';'b'"},  // last line without a line end, ends in Q
        {"'a';12", false, "'a';1"},     // not ending in Q: its last character goes
        {"'a';12", true, "'a';12"},     // with a line end, only the line end goes
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyLineEndRule(c.content, c.terminated, '\''), c.text) << c.content;
    EXPECT_TRUE(IsBlankLine(""));
    EXPECT_TRUE(IsBlankLine("  \t "));
    EXPECT_FALSE(IsBlankLine(" x "));
}

struct ReadLine {
    std::string content;
    bool terminated;
    bool operator==(const ReadLine&) const = default;
};

void PrintTo(const ReadLine& l, std::ostream* os) {
    *os << "{\"" << l.content.substr(0, 40) << "\", " << l.terminated << "}";
}

std::vector<ReadLine> readAll(const std::string& bytes) {
    const auto path = testenv::testDir() / "lines.txt";
    std::ofstream(path, std::ios::binary) << bytes;
    LineReader r(path.string());
    EXPECT_TRUE(r.ok());
    std::vector<ReadLine> out;
    ReadLine l;
    while (r.next(l.content, l.terminated))
        out.push_back(l);
    EXPECT_FALSE(r.failed());
    return out;
}

TEST(LineReader, LineEndsNulsAndByteOrderMark) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<ReadLine> lines;
    } cases[] = {
        {"LF and CR LF", "a\nb\r\nc", {{"a", true}, {"b", true}, {"c", false}}},
        {"a lone CR stays", "a\rb\n", {{"a\rb", true}}},
        {"a NUL ends the text", "ab\0cd\nef\n"s, {{"ab", false}, {"ef", true}}},
        {"empty lines", "\n\r\n", {{"", true}, {"", true}}},
        {"only the file's first mark is dropped",
         "\xEF\xBB\xBFx\n\xEF\xBB\xBFy\n",
         {{"x", true}, {"\xEF\xBB\xBFy", true}}},
        {"no bytes, no line", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.bytes), c.lines) << c.what;
}

TEST(LineReader, LongLinesAreReadWholeAndCut) {
    // Longer than the reader's own buffer, so the line crosses refills.
    const std::string longLine(600 * 1024, 'q');
    auto lines = readAll(longLine + "\nnext\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].content, longLine.substr(0, tv::exchange::kMaxLineBytes));
    EXPECT_TRUE(lines[0].terminated);
    EXPECT_EQ(lines[1], (ReadLine{"next", true}));
}

TEST(LineReader, MissingFileIsNotOk) {
    LineReader r((testenv::testDir() / "no-such-file.txt").string());
    EXPECT_FALSE(r.ok());
    std::string s;
    bool t;
    EXPECT_FALSE(r.next(s, t));
}

}  // namespace

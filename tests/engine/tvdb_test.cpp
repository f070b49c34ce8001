// The tvdb tool end to end: create, load, dump, info, pack and check, with UTF-8 on the
// command line and Windows-1252 in the file, exit codes and one-line error messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using namespace enginetest;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Drives the tvdb program as a separate process and judges it by exit code, output and the files
// it leaves. One test follows a table from create through load, dump and info to a copy and a
// pack, each step building on the records of the one before. The other runs a table of bad
// commands and inputs. Both go through tvdb(), which passes JSON lines on standard input; lines()
// parses what comes back and oneLine() judges the error text.
RunResult tvdb(const std::string& args, const std::string& input = "") {
    return run(testenv::buildPath("tvdb").string() + " " + args, input);
}

std::vector<json> lines(const std::string& out) {
    std::vector<json> v;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        v.push_back(json::parse(line));
    }
    return v;
}

// The first newline must also be the last byte: "a\n" passes, "a\nb\n" and "a" do not. The empty
// check is needed because size() - 1 would wrap to npos, the very value find() returns when there
// is no newline.
bool oneLine(const std::string& err) {
    return !err.empty() && err.find('\n') == err.size() - 1;
}

}  // namespace

TEST(Tvdb, CreateLoadDumpRoundTripsUtf8ThroughTheTablesCodePage) {
    std::string f = shellQuote(tempPath("T.DBF").string());
    auto r = tvdb("create " + f + " NAME:C:20 QTY:N:7:2 WHEN:D OK:L NOTE:M");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(tempPath("T.DBT")));
    const std::string input =
        R"({"NAME": "Café €", "QTY": "3.5", "WHEN": "20240131", "OK": "T", "NOTE": "Grüße\nzwei"})"
        "\n"
        R"({"NAME": "gone", "_deleted": true, "OK": false})"
        "\n"
        R"({"NAME": "plain", "QTY": 12})";
    // The last input line has no newline and must still become record 3.
    r = tvdb("load " + f, input);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::string bytes = readFile(tempPath("T.DBF"));
    // In UTF-8 the é would be C3 A9 and the € E2 82 AC; here each is a single byte.
    EXPECT_NE(bytes.find("Caf\xE9 \x80"), std::string::npos) << "stored in Windows-1252";

    r = tvdb("dump " + f);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto rows = lines(r.out);
    ASSERT_EQ(rows.size(), 2u);
    // Compares the raw text, which also pins the member order. QTY is 7 wide with 2 decimals, so
    // "3.5" comes back as "3.50" behind three blanks.
    EXPECT_EQ(
        r.out.substr(0, r.out.find('\n')),
        R"({"_recno":1,"_deleted":false,"NAME":"Café €","QTY":"   3.50","WHEN":"20240131","OK":"T","NOTE":"Grüße\nzwei"})");
    // Record 2 is deleted and skipped, but the numbering keeps its place, so the second row is
    // record 3.
    EXPECT_EQ(rows[1]["_recno"], 3);
    EXPECT_EQ(rows[1]["QTY"], "  12.00") << "numbers keep their stored alignment";
    EXPECT_EQ(rows[1]["OK"], "");
    EXPECT_EQ(rows[1]["NOTE"], "");

    r = tvdb("dump " + f + " --deleted");
    rows = lines(r.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1]["_deleted"], true);
    // A JSON false is stored as F, while record 3, which gave no OK at all, reads back empty.
    EXPECT_EQ(rows[1]["OK"], "F");

    r = tvdb("info " + f);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    json info = json::parse(r.out);
    EXPECT_EQ(info["version"], 0x8B);
    EXPECT_EQ(info["records"], 3);
    EXPECT_EQ(info["memo"], true);
    EXPECT_EQ(info["fields"].size(), 5u);
    EXPECT_EQ(info["fields"][1],
              json({{"name", "QTY"}, {"type", "N"}, {"length", 7}, {"decimals", 2}}));
    EXPECT_EQ(info["fields"][2]["length"], 8);
    EXPECT_TRUE(info["tags"].is_array());

    // dump's output loads into another table unchanged.
    std::string g = shellQuote(tempPath("copy.dbf").string());
    ASSERT_EQ(tvdb("create " + g + " NAME:C:20 QTY:N:7:2 WHEN:D OK:L NOTE:M").exitCode, 0);
    // The deleted record has to go along: without it "plain" would be record 2 in the copy and the
    // dumps would differ.
    ASSERT_EQ(tvdb("load " + g, tvdb("dump " + f + " --deleted").out).exitCode, 0);
    EXPECT_EQ(tvdb("dump " + g + " --deleted").out, tvdb("dump " + f + " --deleted").out);

    r = tvdb("pack " + f);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Dumping with --deleted shows that the record is gone from the table and not just hidden.
    // "plain" moves up from 3 to 2, and the first record's memo must survive.
    rows = lines(tvdb("dump " + f + " --deleted").out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["NAME"], "plain");
    EXPECT_EQ(rows[0]["NOTE"], "Grüße\nzwei");
    EXPECT_EQ(tvdb("check " + f).exitCode, 0);
}

TEST(Tvdb, FailuresExitNonZeroWithOneLineOnStderr) {
    std::string f = shellQuote(tempPath("e.dbf").string());
    // This table must exist first: the second create fails because of it, and the load cases need
    // it to get as far as their bad input.
    ASSERT_EQ(tvdb("create " + f + " A:C:5").exitCode, 0);
    struct Case {
        std::string args, input;
    } cases[] = {
        {"", ""},
        {"frobnicate x", ""},
        {"info " + shellQuote(tempPath("missing.dbf").string()), ""},
        {"create " + f + " A:C:5", ""},                                     // exists
        {"create " + shellQuote(tempPath("n.dbf").string()) + " A:C", ""},  // no length
        {"create " + shellQuote(tempPath("n.dbf").string()) + " A:Q:5", ""},
        {"load " + f, R"({"NOPE": "x"})"},
        {"load " + f, R"({"A": )"},
        {"load " + f, "[1, 2]"},
        {"load " + f, "{\"A\": \"\xFF\xFE\"}"},
        {"dump", ""},
    };
    // The cases cover usage errors, a missing or existing table, bad field definitions, an unknown
    // field, broken JSON, JSON that is no object, and bytes that are not UTF-8.
    for (const auto& c : cases) {
        auto r = tvdb(c.args, c.input);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_TRUE(oneLine(r.err)) << c.args << ": [" << r.err << "]";
    }
}

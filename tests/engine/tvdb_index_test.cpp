// The tvdb tool's index commands, run as a real process: create --tag, info, dump --tag,
// seek, query, check (with a damaged tag) and reindex.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/byte_order.h"
#include "tests/engine/test_util.h"
#include "tests/support/test_env.h"

using enginetest::run;
using enginetest::shellQuote;

namespace {

// Takes one table through create, load, tag-ordered dumps, seeks and a query, then damages its
// index file and has it rebuilt. The single test builds command lines with tvdb(), runs them as
// shell processes and reduces JSON output to record numbers with recnos(). Its steps share
// people.dbf and people.mdx on disk, so their order matters: each command sees what the earlier
// commands and byte edits left behind.
std::string tvdb(const std::string& args) {
    return testenv::buildPath("tvdb").string() + " " + args;
}

// Expects one JSON object per line. Empty output gives an empty list; a line that is not JSON
// throws from parse() and fails the test.
std::vector<long> recnos(const std::string& jsonLines) {
    std::vector<long> out;
    std::istringstream in(jsonLines);
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(nlohmann::json::parse(line)["_recno"].get<long>());
    }
    return out;
}

TEST(TvdbIndex, CreateInfoDumpSeekQueryCheckReindex) {
    std::string file = shellQuote(enginetest::tempPath("people.dbf").string());
    auto r = run(tvdb("create " + file +
                      " LNAME:C:20 CITY:C:15 AGE:N:3"
                      " --tag 'NAME_T:UPPER(LNAME)+STR(RECNO(),10,0):.NOT. DELETED()'"
                      " --tag 'AGE_T:AGE::DESCENDING' --tag 'GONE_T:UPPER(LNAME):DELETED()'"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = run(tvdb("load " + file),
            "{\"LNAME\":\"Smith\",\"CITY\":\"Oslo\",\"AGE\":30}\n"
            "{\"LNAME\":\"adams\",\"CITY\":\"Bergen\",\"AGE\":50}\n"
            "{\"LNAME\":\"Jones\",\"CITY\":\"Oslo\",\"AGE\":40,\"_deleted\":true}\n"
            "{\"LNAME\":\"smithson\",\"CITY\":\"Bodø\",\"AGE\":20}\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    r = run(tvdb("info " + file));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto info = nlohmann::json::parse(r.out);
    ASSERT_EQ(info["tags"].size(), 3u);
    // Compared as a whole object, so a missing or extra member fails too. It is expected again
    // below, once the index is damaged.
    const nlohmann::json nameTag = {{"name", "NAME_T"},
                                    {"key", "UPPER(LNAME)+STR(RECNO(),10,0)"},
                                    {"filter", ".NOT. DELETED()"},
                                    {"descending", false}};
    EXPECT_EQ(info["tags"][0], nameTag);
    EXPECT_EQ(info["tags"][1]["descending"], true);

    struct Dump {
        const char* args;
        std::vector<long> want;
    } const dumps[] = {
        {"--tag NAME_T", {2, 1, 4}},              // the filter leaves the deleted Jones out
        {"--tag AGE_T --deleted", {2, 3, 1, 4}},  // descending ages, deleted included
        {"--tag GONE_T --deleted", {3}},
    };
    // AGE_T runs 50, 40, 30, 20, which is records 2, 3, 1, 4. NAME_T runs ADAMS, SMITH, SMITHSON,
    // which is 2, 1, 4.
    for (const Dump& d : dumps) {
        r = run(tvdb("dump " + file + " " + d.args));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(recnos(r.out), d.want) << d.args;
    }
    EXPECT_NE(run(tvdb("dump " + file + " --tag NOPE")).exitCode, 0);

    struct Seek {
        const char* text;
        int exitCode;
        const char* out;
    } const seeks[] = {{"SMITH", 0, "1\n"}, {"SMITHS", 0, "4\n"}, {"B", 1, ""}, {"ZED", 1, ""}};
    // The text matches the start of a key: SMITHS passes SMITH and lands on SMITHSON, record 4. B
    // falls between ADAMS and SMITH but starts no key, so it exits 1 and prints nothing.
    for (const Seek& s : seeks) {
        r = run(tvdb("seek " + file + " NAME_T " + s.text));
        EXPECT_EQ(r.exitCode, s.exitCode) << s.text << r.err;
        EXPECT_EQ(r.out, s.out) << s.text;
    }

    // Record 4 comes in through its age of 20. Record 3 is deleted and still expected, so a query
    // does not leave deleted records out.
    r = run(tvdb("query " + file + " 'CITY = \"Oslo\" .OR. AGE < 25' --sort 'UPPER(CITY)+LNAME'"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(recnos(r.out), (std::vector<long>{4, 3, 1}));  // BODØ, OSLO Jones, OSLO Smith
    EXPECT_EQ(run(tvdb("query " + file + " 'NOSUCH = 1'")).exitCode, 2);

    r = run(tvdb("check " + file));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;

    // damage one key in NAME_T's root page: check names the tag, reindex mends it
    std::string mdxPath = enginetest::tempPath("people.mdx").string();
    std::string b = enginetest::readFile(mdxPath);
    uint32_t root = db::getLe32(b.data() + 2048);
    // The root is counted in 512-byte units: a root of 5 would put this byte at 5 * 512 + 12 =
    // 2572.
    b[size_t(root) * 512 + 12] = 'Z';
    enginetest::writeFile(mdxPath, b);
    r = run(tvdb("check " + file));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("tag NAME_T"), std::string::npos) << r.out;
    // an index that no longer opens still shows its tags
    std::string marked = b;
    // The copy is taken from the damaged bytes, so the bad key is still in the file as well.
    marked[52] = 1;
    enginetest::writeFile(mdxPath, marked);
    r = run(tvdb("info " + file));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["tags"][0], nameTag);
    r = run(tvdb("check " + file));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("half-written"), std::string::npos) << r.out;
    // The rebuild starts from an index that does not open; the check after it must find neither
    // kind of damage.
    r = run(tvdb("reindex " + file));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = run(tvdb("check " + file));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

}  // namespace

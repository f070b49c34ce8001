// The per-file state file tvpxcfg.dat: its byte layout, one record per data path, and the
// view state of each data file coming back when that file is opened again.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

#include "core/data_file_lifecycle.h"
#include "core/file_state.h"
#include "core/sort_order.h"
#include "engine/byte_order.h"
#include "tests/core/contact_fixture.h"
#include "tests/core/peer_process.h"
#include "tests/support/frozen_files.h"

using namespace testenv;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t le32(const std::string& b, std::size_t at) {
    return db::getLe32(b.data() + at);
}
std::uint16_t le16(const std::string& b, std::size_t at) {
    return db::getLe16(b.data() + at);
}
// The NUL-terminated text in a slot, and whether the rest of the slot is zero.
std::string slotText(const std::string& b, std::size_t at, std::size_t size, bool* restZero) {
    std::string s(b.c_str() + at, strnlen(b.data() + at, size));
    *restZero = true;
    for (std::size_t i = at + s.size(); i < at + size; ++i)
        if (b[i] != 0)
            *restZero = false;
    return s;
}

}  // namespace

// Every test below has a program directory of its own.
class FileStateFile : public ContactTest {
  protected:
    fs::path stateFile() const { return home() / "tvpxcfg.dat"; }
};

TEST(FileStateFormat, DefaultsAndLayout) {
    tv::FileViewState s;
    s.history = {"Arch", std::string(50, 'x'), "", "after an empty one"};
    s.columns.edges = {117, 317, 472, 583, 628, 733, -5};
    s.columns.dragMarks[2] = 0xBEEF;
    auto r = tv::EncodeFileState("/data/TELVORA.DBF", s);
    const std::string b(r.data(), r.size());
    ASSERT_EQ(b.size(), 743u);
    bool zero = false;
    EXPECT_EQ(slotText(b, 0, 261, &zero), "/data/TELVORA.DBF");
    EXPECT_TRUE(zero);
    const std::int32_t edges[] = {117, 317, 472, 583, 628, 733, -5};
    const std::uint16_t fields[] = {0, 10, 1, 3, 4, 6, 11};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(static_cast<std::int32_t>(le32(b, 261 + 4 * i)), edges[i]) << i;
        EXPECT_EQ(le16(b, 289 + 2 * i), i == 2 ? 0xBEEF : 0) << i;
        EXPECT_EQ(le16(b, 303 + 2 * i), fields[i]) << i;
    }
    EXPECT_EQ(slotText(b, 317, 10, &zero), "NAME_T");
    EXPECT_EQ(slotText(b, 327, 10, &zero), "NAME_T");
    EXPECT_EQ(le16(b, 337), 1);
    EXPECT_EQ(le16(b, 339), 0);
    EXPECT_EQ(le16(b, 341), 0);
    EXPECT_EQ(slotText(b, 343, 40, &zero), "Arch");
    EXPECT_EQ(slotText(b, 383, 40, &zero), std::string(39, 'x'));  // cut to 39 and a NUL
    for (std::size_t i = 423; i < 743; ++i)
        ASSERT_EQ(b[i], 0) << i;  // nothing past an empty entry

    std::string path;
    tv::FileViewState back;
    tv::DecodeFileState(r.data(), path, back);
    EXPECT_EQ(path, "/data/TELVORA.DBF");
    tv::ColumnConfig expected = s.columns;
    expected.edges[6] = 0;  // stored signed, read back within the list's range
    EXPECT_EQ(back.columns, expected);
    EXPECT_EQ(back.history, (std::vector<std::string>{"Arch", std::string(39, 'x')}));
}

TEST(FileStateFormat, ColumnContentsOutsideTheListFallBackToTheDefault) {
    tv::FileViewState s;
    s.columns.choices = {12, 13, 200, 0, 0, 0, 0};
    auto r = tv::EncodeFileState("/x.dbf", s);
    std::string path;
    tv::FileViewState back;
    tv::DecodeFileState(r.data(), path, back);
    EXPECT_EQ(back.columns.choices, (std::array<std::uint16_t, 7>{12, 10, 1, 0, 0, 0, 0}));
}

// Edges of a damaged or planted record are brought into the list's range (0..32767) as they
// are read; edges inside it come back as stored.
TEST(FileStateFormat, StoredColumnEdgesAreBroughtIntoTheListsRange) {
    struct Case {
        std::int32_t stored, read;
    } cases[] = {
        {INT32_MAX, 32767}, {INT32_MIN, 0}, {-1, 0},        {32768, 32767}, {40000, 32767}, {0, 0},
        {117, 117},         {2000, 2000},   {32767, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto r = tv::EncodeFileState("/x.dbf", tv::FileViewState{});
        for (int i = 0; i < 7; ++i)
            db::putLe32(r.data() + 261 + 4 * i, static_cast<std::uint32_t>(c.stored));
        std::string path;
        tv::FileViewState back;
        tv::DecodeFileState(r.data(), path, back);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(back.columns.edges[i], c.read) << i;
    }
}

TEST_F(FileStateFile, OneRecordPerPathFoundWithoutRegardToCaseNeverRemoved) {
    const QString f = tv::FileStatePath();
    EXPECT_EQ(fs::path(f.toStdString()), stateFile());
    tv::FileViewState a, b;
    a.sortTag = "CITY_T";
    b.sortTag = "STATE_T";
    b.history = {"Ba"};
    ASSERT_TRUE(tv::StoreFileState(f, "/d/A.DBF", a));
    ASSERT_TRUE(tv::StoreFileState(f, "/d/B.DBF", b));
    a.speedTag = "COMPANY_T";
    ASSERT_TRUE(tv::StoreFileState(f, "/d/a.dbf", a));  // the same record as /d/A.DBF
    EXPECT_EQ(fs::file_size(stateFile()), 2 * 743u);
    EXPECT_EQ(tv::FindFileState(f, "/D/A.DBF"), a);
    EXPECT_EQ(tv::FindFileState(f, "/d/B.DBF"), b);
    // The record now holds the path as it was last stored.
    EXPECT_EQ(readAll(stateFile()).substr(0, 9), std::string("/d/a.dbf\0", 9));
    // A file never stored: the defaults.
    EXPECT_EQ(tv::FindFileState(f, "/d/C.DBF"), tv::FileViewState{});
}

TEST_F(FileStateFile, InstancesStoringAtTheSameMomentLoseNoRecord) {
    constexpr int kPeers = 6;
    constexpr int kEach = 40;
    std::vector<std::unique_ptr<PeerProcess>> peers;
    for (int i = 0; i < kPeers; ++i)
        peers.push_back(std::make_unique<PeerProcess>(
            std::vector<std::string>{"store", stateFile().string(),
                                     "/peer" + std::to_string(i) + "/F", std::to_string(kEach)}));
    for (auto& peer : peers)
        peer->send("go");
    for (auto& peer : peers)
        EXPECT_EQ(peer->readLine(), "stored");
    EXPECT_EQ(fs::file_size(stateFile()), kPeers * kEach * 743u);
    const std::string bytes = readAll(stateFile());
    std::set<std::string> paths;
    for (std::size_t at = 0; at + 743 <= bytes.size(); at += 743)
        paths.insert(bytes.c_str() + at);
    EXPECT_EQ(paths.size(), std::size_t(kPeers * kEach));
}

TEST_F(FileStateFile, MissingStateFileGivesDefaults) {
    EXPECT_EQ(tv::FindFileState(tv::FileStatePath(), "/d/A.DBF"), tv::FileViewState{});
}

// A state file that is a FIFO or a link to a device gives the defaults at once and takes no
// record (the alarm fails the test if an open waits or a read never ends).
TEST_F(FileStateFile, AStateFileThatIsNoRegularFileGivesDefaultsWithoutWaiting) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool stored;  // a link is replaced by a state file of ours; a FIFO stays
    } cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         true},
    };
    const QString f = tv::FileStatePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(stateFile());
        c.make(stateFile());
        alarm(20);
        EXPECT_EQ(tv::FindFileState(f, "/d/A.DBF"), tv::FileViewState{});
        EXPECT_EQ(tv::StoreFileState(f, "/d/A.DBF", tv::FileViewState{}), c.stored);
        alarm(0);
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(stateFile())), c.stored);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

// A state file that is a symbolic link (planted in a shared program directory) is not followed:
// it reads as missing, and a store puts a state file of ours in the link's place. The file the
// link named is left byte for byte, even when it holds a record of ours; a link to a missing
// file does not create it.
TEST_F(FileStateFile, AStateFileThatIsALinkIsReplacedAndTheFileItNamesLeftAlone) {
    const QString f = tv::FileStatePath();
    tv::FileViewState mine;
    mine.sortTag = "CITY_T";
    const auto record = tv::EncodeFileState("/d/A.DBF", mine);
    struct Case {
        const char* what;
        std::string content;  // of the named file; empty: the file is missing
    } cases[] = {
        {"a copy of /etc/passwd", readAll("/etc/passwd")},
        {"a state file with a record for the path", std::string(record.data(), record.size())},
        {"a missing file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = home() / "elsewhere" / "target";
        fs::create_directories(target.parent_path());
        fs::remove(target);
        if (!c.content.empty())
            std::ofstream(target, std::ios::binary) << c.content;
        fs::remove(stateFile());
        fs::create_symlink(target, stateFile());

        EXPECT_EQ(tv::FindFileState(f, "/d/A.DBF"), tv::FileViewState{});
        tv::FileViewState s;
        s.speedTag = "COMPANY_T";
        ASSERT_TRUE(tv::StoreFileState(f, "/d/B.DBF", s));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(stateFile())));
        EXPECT_EQ(fs::file_size(stateFile()), 743u);
        EXPECT_EQ(tv::FindFileState(f, "/d/B.DBF"), s);
        if (c.content.empty())
            EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        else
            EXPECT_EQ(readAll(target), c.content);
        EXPECT_EQ(fs::directory_iterator(target.parent_path()) == fs::directory_iterator(),
                  c.content.empty());  // nothing made beside the named file
    }
}

// A piece at the end shorter than a record is written over only when it can be the start of a
// record of ours (a store cut short). Anything else, at the end or in a record's place, means
// the file is not a state file of ours: a store is refused and leaves it byte for byte.
TEST_F(FileStateFile, OnlyTheTornStartOfARecordOfOursIsEverWrittenOver) {
    const QString f = tv::FileStatePath();
    tv::FileViewState a;
    a.history = {"Ar"};
    const auto recA = tv::EncodeFileState("/d/A.DBF", a);
    const std::string whole(recA.data(), recA.size());
    const auto recB = tv::EncodeFileState("/d/B.DBF", tv::FileViewState{});
    const std::string passwd = readAll("/etc/passwd");
    std::string text = passwd;
    while (text.size() < 1220)
        text += passwd;
    text.resize(1220);  // one record's length of text and 477 bytes more
    std::string badChoice = whole;
    db::putLe16(badChoice.data() + 303, 13);
    std::string historyAfterEmpty = whole;
    historyAfterEmpty[343 + 2 * 40] = 'x';
    struct Case {
        const char* what;
        std::string before;
        bool stored;
    } cases[] = {
        {"text of another program", text, false},
        {"a record of ours, then 477 bytes of text", whole + passwd.substr(0, 477), false},
        {"a record of ours, then a short line of text", whole + "root:x:0:0\n", false},
        {"a record whose column shows field 14", badChoice, false},
        {"a record with history after an empty entry", historyAfterEmpty, false},
        {"a record of ours, then its start cut in the path", whole + std::string(recB.data(), 5),
         true},
        {"a record of ours, then its start cut in the history",
         whole + std::string(recB.data(), 400), true},
        {"only the start of a record of ours", std::string(recB.data(), 300), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(stateFile());
        std::ofstream(stateFile(), std::ios::binary) << c.before;
        tv::FileViewState s;
        s.sortTag = "STATE_T";
        EXPECT_EQ(tv::StoreFileState(f, "/d/C.DBF", s), c.stored);
        const std::string after = readAll(stateFile());
        if (!c.stored) {
            EXPECT_EQ(after, c.before);
            continue;
        }
        const std::size_t kept = c.before.size() / 743 * 743;
        EXPECT_EQ(after.size(), kept + 743);
        EXPECT_EQ(after.substr(0, kept), c.before.substr(0, kept));
        EXPECT_EQ(tv::FindFileState(f, "/d/C.DBF"), s);
    }
}

class FileStateOfDataFiles : public FileStateFile {};

TEST_F(FileStateOfDataFiles, EachDataFileComesBackWithItsOwnState) {
    const fs::path a = file("A.DBF");
    const fs::path b = file("B.DBF");
    MakeContactFile(
        a, {{{"LNAME", "Archer"}, {"CITY", "Zug"}}, {{"LNAME", "Baker"}, {"CITY", "Aarau"}}});
    MakeContactFile(
        b, {{{"LNAME", "Archer"}, {"STATE", "ZH"}}, {{"LNAME", "Baker"}, {"STATE", "BE"}}});

    tv::FileViewState aView, bView;
    aView.columns.edges = {100, 200, 300, 400, 500, 600, 700};
    aView.columns.choices = {0, 1, 2, 3, 4, 5, 6};
    aView.history = {"Ar", "Ba"};
    aView.numberBusiness = 0;
    aView.numberResidence = 1;
    bView.columns.dragMarks = {1, 0, 0, 0, 0, 0, 1};
    bView.history = {"Zed"};
    bView.speedTag = "COMPANY_T";

    ASSERT_TRUE(open(a));
    EXPECT_EQ(hooks.lastApplied, tv::FileViewState{});  // never opened before: defaults
    EXPECT_EQ(hooks.checkedSortItem(), 2430);
    tv::ChangeSortOrder(3);  // City
    hooks.collect = true;
    hooks.toCollect = aView;
    hooks.toCollect.sortTag = "CITY_T";
    EXPECT_EQ(tv::CloseContactFile(), 0);

    hooks.collect = false;
    ASSERT_TRUE(open(b));
    EXPECT_EQ(hooks.lastApplied, tv::FileViewState{});
    tv::ChangeSortOrder(4);  // State
    hooks.collect = true;
    hooks.toCollect = bView;
    hooks.toCollect.sortTag = "STATE_T";
    EXPECT_EQ(tv::CloseContactFile(), 0);
    hooks.collect = false;

    ASSERT_TRUE(open(a));
    EXPECT_EQ(app.contactFile.view.sortTag, "CITY_T");
    EXPECT_EQ(hooks.checkedSortItem(), 2444);
    EXPECT_STREQ(db::T4ALIAS(db::D4TAG_SELECTED(app.contactFile.data())), "CITY_T");
    aView.sortTag = "CITY_T";
    EXPECT_EQ(hooks.lastApplied, aView);
    EXPECT_EQ(tv::CloseContactFile(), 0);

    ASSERT_TRUE(open(b));
    EXPECT_EQ(hooks.checkedSortItem(), 2446);
    bView.sortTag = "STATE_T";
    EXPECT_EQ(hooks.lastApplied, bView);
    EXPECT_EQ(fs::file_size(stateFile()), 2 * 743u);
}

// The state file turns read-only: the sort order chosen is not kept, and closing the data
// file says so instead of looking as if it had been stored.
TEST_F(FileStateOfDataFiles, AStateFileThatCannotBeWrittenIsReportedOnClosing) {
    const fs::path a = file("A.DBF");
    MakeContactFile(a, {{{"LNAME", "Archer"}}});
    ASSERT_TRUE(open(a));
    EXPECT_EQ(tv::CloseContactFile(), 0);  // the state file exists now
    const std::string before = [&] {
        std::ifstream in(stateFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_TRUE(open(a));
    tv::ChangeSortOrder(3);  // City
    testenv::FrozenFiles frozen({stateFile(), home()});
    if (!frozen.frozen())
        GTEST_SKIP() << "chattr +i is not available here";
    ui.boxes.clear();
    EXPECT_EQ(tv::CloseContactFile(), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(
        ui.boxes[0].text.startsWith(QStringLiteral("The view of %1 (sort order").arg(qpath(a))))
        << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.endsWith(QStringLiteral("tvpxcfg.dat could not be written.")));
    EXPECT_EQ(ui.boxes[0].caption, S(45));
    frozen.thaw();
    std::ifstream in(stateFile(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

TEST_F(FileStateOfDataFiles, StateWrittenByOneRunIsReadByTheNext) {
    const fs::path a = file("TELVORA.DBF");
    MakeContactFile(a, {{{"LNAME", "Archer"}}});
    {
        PeerProcess run({"state", a.string(), "6", "Arc", "Bak"});
        ASSERT_EQ(run.readLine(), "saved");
        EXPECT_EQ(run.finish(), 0);
    }
    const std::string bytes = readAll(stateFile());
    ASSERT_EQ(bytes.size(), 743u);
    bool zero = false;
    EXPECT_EQ(slotText(bytes, 0, 261, &zero), a.string());
    EXPECT_TRUE(zero);
    EXPECT_EQ(slotText(bytes, 327, 10, &zero), "LOCAL_T");
    EXPECT_EQ(slotText(bytes, 317, 10, &zero), "NAME_T");
    EXPECT_EQ(le32(bytes, 261), std::uint32_t(tv::ColumnConfig{}.edges[0]));
    EXPECT_EQ(le16(bytes, 303 + 2), 10);
    EXPECT_EQ(le16(bytes, 337), 1);
    EXPECT_EQ(slotText(bytes, 343, 40, &zero), "Arc");
    EXPECT_EQ(slotText(bytes, 383, 40, &zero), "Bak");
    EXPECT_EQ(slotText(bytes, 423, 40, &zero), "");

    ASSERT_TRUE(open(a));
    EXPECT_EQ(app.contactFile.view.sortTag, "LOCAL_T");
    EXPECT_EQ(hooks.checkedSortItem(), 2449);
    EXPECT_EQ(hooks.lastApplied.history, (std::vector<std::string>{"Arc", "Bak"}));
}

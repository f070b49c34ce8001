// Opening and checking a contact file: every branch of the check with a file made for it.
#include <QFile>
#include <fstream>
#include <vector>

#include "core/contact_schema.h"
#include "core/data_file_lifecycle.h"
#include "tests/core/contact_fixture.h"
#include "tests/core/peer_process.h"

using namespace testenv;
namespace fs = std::filesystem;

namespace {

// The contact fields with the last one dropped (18) or one more added (20).
std::vector<db::Field4Info> contactFieldsWith(int extra) {
    // Only the sign of extra counts. The copy stops before the entry with the null name, so
    // pop_back takes away a real field and EXTRA lands after the last one: 19 fields become 18 for
    // -1 and 20 for +1.
    std::vector<db::Field4Info> f;
    for (const db::Field4Info* p = tv::ContactFields(); p->name; ++p)
        f.push_back(*p);
    if (extra < 0)
        f.pop_back();
    if (extra > 0)
        f.push_back({"EXTRA", 'C', 10, 0});
    // The end mark goes on last, since readers of the list walk it until they meet a null name.
    f.push_back({nullptr, 0, 0, 0});
    return f;
}

// Copies the program's tags except the named one and closes the list again. A name that matches no
// tag gives the complete list, so a misspelt name would leave a test running on an ordinary
// contact file.
std::vector<db::Tag4Info> contactTagsWithout(const std::string& name) {
    std::vector<db::Tag4Info> t;
    for (const db::Tag4Info* p = tv::ContactTags(); p->name; ++p)
        if (name != p->name)
            t.push_back(*p);
    t.push_back({nullptr, nullptr, nullptr, 0, 0});
    return t;
}

fs::path mdxOf(const fs::path& dbf) {
    // replace_extension changes the path it is called on, so it works on a copy and the caller
    // keeps its .DBF path.
    fs::path m = dbf;
    return m.replace_extension(".MDX");
}

const Fields kAnn = {{"LNAME", "Archer"}, {"FNAME", "Ann"}, {"CITY", "Bern"}};

}  // namespace

class CheckContactFile : public ContactTest {};

TEST_F(CheckContactFile, AcceptsAContactFileWithoutAWord) {
    MakeContactFile(file("GOOD.DBF"), {kAnn});
    ASSERT_TRUE(open(file("GOOD.DBF")));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(app.contactFile.readOnly);
    EXPECT_EQ(app.contactFile.total(), 1u);
    EXPECT_EQ(app.restingStatusText, QStringLiteral("Total number of records. 1"));
    // This must be an ASSERT, because the next line reads the alias through the handle.
    ASSERT_NE(app.contactFile.sortTagHandle, nullptr);
    EXPECT_STREQ(db::T4ALIAS(app.contactFile.sortTagHandle), "NAME_T");
}

// Tries the counts on both sides of 19, so a check that only set a lower or an upper limit would
// fail one of the two rounds.
TEST_F(CheckContactFile, RefusesAndClosesFilesWithoutNineteenFields) {
    for (int extra : {-1, +1}) {
        SCOPED_TRACE(extra);
        // The scripted Ui keeps its boxes from round to round; without this the second round would
        // also see the message of the first.
        ui.boxes.clear();
        const fs::path p = file(extra < 0 ? "F18.DBF" : "F20.DBF");
        // The vector is a temporary that lives until the end of this statement, so its data() is
        // valid for the whole call but must not be kept beyond it.
        MakeTable(p, contactFieldsWith(extra).data(), nullptr, {});
        EXPECT_FALSE(open(p));
        ASSERT_EQ(boxTexts(), std::vector<QString>{S(51)});
        EXPECT_EQ(ui.boxes[0].caption, S(45));
        EXPECT_EQ(ui.boxes[0].flags, unsigned(ui::MB_ICONEXCLAMATION));
        EXPECT_EQ(app.contactFile.data(), nullptr);
        // Closed: another process may take it exclusively now.
        PeerProcess peer({"hold", p.string(), "exclusive"});
        EXPECT_EQ(peer.readLine(), "open");
    }
}

// The fields are right and only LOCAL_T is missing, so the refusal comes from the tags. As no box
// appears, the return value and the null data handle are the only signs of it.
TEST_F(CheckContactFile, RefusesAFileWhoseIndexLacksASortTagWithoutAMessage) {
    const fs::path p = file("NOLOCAL.DBF");
    MakeTable(p, tv::ContactFields(), contactTagsWithout("LOCAL_T").data(), {kAnn});
    EXPECT_FALSE(open(p));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(app.contactFile.data(), nullptr);
}

// The counterpart of the LOCAL_T case: a missing DELETED_T does not stop the file from opening,
// and no message mentions it.
TEST_F(CheckContactFile, AcceptsAFileWithoutDeletedTag) {
    const fs::path p = file("NODEL.DBF");
    MakeTable(p, tv::ContactFields(), contactTagsWithout("DELETED_T").data(), {kAnn});
    EXPECT_TRUE(open(p));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CheckContactFile, RebuildsADeletedIndexAndLaterFilesUseTheirOwn) {
    const fs::path p = file("NOMDX.DBF");
    // Baker is stored second but lives in Aarau, which sorts before Bern. The city order is
    // therefore 2, 1 and cannot be mistaken for the order of storing, 1, 2.
    MakeContactFile(p, {kAnn, {{"LNAME", "Baker"}, {"CITY", "Aarau"}}});
    // remove returns false when there was nothing to delete, so the ASSERT also proves that the
    // index existed under this name.
    ASSERT_TRUE(fs::remove(mdxOf(p)));

    ASSERT_TRUE(open(p));
    // The order matters: string 50 reports the failed open, and string 40 follows with the
    // rebuild.
    ASSERT_EQ(boxTexts(), (std::vector<QString>{S(50), S(40)}));
    EXPECT_EQ(ui.boxes[0].flags, unsigned(ui::MB_ICONSTOP));
    EXPECT_EQ(ui.boxes[1].caption, S(44));
    EXPECT_EQ(ui.boxes[1].flags, unsigned(ui::MB_OK));
    EXPECT_TRUE(fs::exists(mdxOf(p)));
    for (const char* tag : tv::kSortTags)
        EXPECT_NE(db::D4TAG(app.contactFile.data(), tag), nullptr) << tag;
    EXPECT_NE(db::D4TAG(app.contactFile.data(), "DELETED_T"), nullptr);
    EXPECT_EQ(tv::CloseContactFile(), 0);
    // Read after the close and through a separate engine context, so the order comes from the
    // index on disk and not from anything the application still holds.
    EXPECT_EQ(RecordsInOrder(p, "CITY_T"), (std::vector<long>{2, 1}));

    // The next file opens with its production index: no rebuild, no message.
    ui.boxes.clear();
    MakeContactFile(file("OTHER.DBF"), {kAnn});
    ASSERT_TRUE(open(file("OTHER.DBF")));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CheckContactFile, RefusesWhenTheIndexCannotBeRebuilt) {
    // 19 fields, but no FNAME: the name tag cannot be built.
    std::vector<db::Field4Info> fields;
    // FNAME is swapped for FIRST rather than dropped, which keeps the count at 19. The field count
    // then gives no reason to refuse, and the failure comes from building the tags.
    for (const db::Field4Info* f = tv::ContactFields(); f->name; ++f)
        fields.push_back(std::string(f->name) == "FNAME" ? db::Field4Info{"FIRST", 'C', 31, 0}
                                                         : *f);
    fields.push_back({nullptr, 0, 0, 0});
    // The program's own tag list cannot be used to make this table, because its name tag needs
    // FNAME. One tag on CITY is enough to give the table an index file that can be deleted.
    const db::Tag4Info tags[] = {{"CITY_T", "UPPER(CITY)", nullptr, 0, 0},
                                 {nullptr, nullptr, nullptr, 0, 0}};
    const fs::path p = file("NOFNAME.DBF");
    MakeTable(p, fields.data(), tags, {{{"LNAME", "Archer"}, {"FIRST", "Ann"}}});
    ASSERT_TRUE(fs::remove(mdxOf(p)));

    EXPECT_FALSE(open(p));
    // The first two boxes are the same as in a rebuild that works; string 41 is what a failed one
    // adds.
    EXPECT_EQ(boxTexts(), (std::vector<QString>{S(50), S(40), S(41)}));
    EXPECT_EQ(app.contactFile.data(), nullptr);
}

TEST_F(CheckContactFile, OffersANewFileWhenTheFileIsMissing) {
    const fs::path p = file("NEW.DBF");
    // One answer for each box, in the order shown: OK for string 50, then Yes to the question
    // about a new file.
    ui.answers = {ui::IDOK, ui::IDYES};
    ASSERT_TRUE(open(p));
    const QString ask = QStringLiteral("Unable to open Telvora data file ") + qpath(p) +
                        QStringLiteral("\nWould you like for Telvora to create a new data file?");
    ASSERT_EQ(boxTexts(), (std::vector<QString>{S(50), ask}));
    EXPECT_EQ(ui.boxes[1].caption, S(45));
    EXPECT_EQ(ui.boxes[1].flags, unsigned(ui::MB_YESNO | ui::MB_ICONEXCLAMATION));
    EXPECT_EQ(db::D4NUM_FIELDS(app.contactFile.data()), 19);
    int tags = 0;
    // A null tag asks for the first one, and each tag found then leads to the next, until null
    // ends the count.
    for (db::Tag4* t = db::D4TAG_NEXT(app.contactFile.data(), nullptr); t;
         t = db::D4TAG_NEXT(app.contactFile.data(), t))
        ++tags;
    EXPECT_EQ(tags, 7);
}

TEST_F(CheckContactFile, EndsWithStringNineWhenTheUserDeclinesANewFile) {
    const fs::path p = file("NEW.DBF");
    ui.answers = {ui::IDOK, ui::IDNO};
    EXPECT_FALSE(open(p));
    // Checked with ASSERT because the lines below index the third box.
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[2].text, S(9));
    EXPECT_EQ(ui.boxes[2].flags, unsigned(ui::MB_ICONEXCLAMATION));
    // Declining must leave nothing on disk, not even an empty file.
    EXPECT_FALSE(fs::exists(p));
}

TEST_F(CheckContactFile, RefusesADamagedOrForeignFile) {
    const fs::path p = file("JUNK.DBF");
    // The unnamed stream is destroyed at the end of this statement, so the text is written and the
    // file closed before open looks at it.
    std::ofstream(p) << "this is not a dBase file at all, just some text that is long enough";
    EXPECT_FALSE(open(p));
    // String 10 comes here in place of the offer of a new file that a missing file gets.
    EXPECT_EQ(boxTexts(), (std::vector<QString>{S(50), S(10)}));
    EXPECT_EQ(app.contactFile.data(), nullptr);
    // Never replaced by a new file.
    std::ifstream in(p);
    std::string first;
    in >> first;
    EXPECT_EQ(first, "this");
}

TEST_F(CheckContactFile, ReportsAFileLockedByAnotherProcess) {
    const fs::path p = file("HELD.DBF");
    MakeContactFile(p, {kAnn});
    PeerProcess peer({"hold", p.string(), "exclusive"});
    // Waiting for the peer's word makes sure that it holds the file before this process tries;
    // otherwise the result would depend on which came first.
    ASSERT_EQ(peer.readLine(), "open");
    EXPECT_FALSE(open(p));
    ASSERT_EQ(boxTexts(), std::vector<QString>{S(53)});
    EXPECT_EQ(ui.boxes[0].flags, unsigned(ui::MB_ICONSTOP));
    peer.finish();
    ui.boxes.clear();
    // The same path opens once the peer has let go, which shows that the refused attempt left
    // nothing behind that blocks a later one.
    EXPECT_TRUE(open(p));
    EXPECT_TRUE(ui.boxes.empty());
}

// The 20-field table that the check refuses opens here, because passing false skips the check.
TEST_F(CheckContactFile, OpenWithoutCheckTakesAnyDbaseFile) {
    const fs::path p = file("F20.DBF");
    MakeTable(p, contactFieldsWith(+1).data(), nullptr, {});
    EXPECT_TRUE(open(p, false));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(db::D4NUM_FIELDS(app.contactFile.data()), 20);
}

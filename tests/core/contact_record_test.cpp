// Copying records between a real contact file and ContactRecord.
#include <cstring>

#include "core/contact_record.h"
#include "core/data_file_lifecycle.h"
#include "core/record_store.h"
#include "tests/core/contact_fixture.h"

using namespace testenv;

// The cases cover the edges: leading and inner blanks stay, a text of blanks only becomes empty,
// and an empty text stays empty.
TEST(TrimRight, CutsTrailingBlanksOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"abc   ", "abc"}, {"  a b ", "  a b"}, {"    ", ""}, {"", ""}, {"x", "x"}};
    for (const Case& c : cases) {
        // A writable copy, because string literals must not be changed. 16 bytes leave ample room
        // for the longest case, six characters and the end mark.
        char buf[16];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(tv::TrimRight(buf), c.out) << '"' << c.in << '"';
    }
}

class ContactRecordFile : public ContactTest {
  protected:
    // The base class is constructed before this member, so the test's directory is already known
    // when file() builds the path.
    std::filesystem::path p = file("TELVORA.DBF");
};

// Fills every field but MEMO, which does not go through ContactRecord and is read with ReadNote
// instead. Each value is different or of a different kind, so two members filled from each other's
// field would show.
TEST_F(ContactRecordFile, ReadsEveryFieldTrimmedAndCutToItsMember) {
    const std::string longName(31, 'L');
    MakeContactFile(p, {{{"LNAME", longName},
                         {"COMPANY", "Acme"},
                         {"FNAME", "Ann"},
                         {"ADDRESS", "1 Main St"},
                         {"ADDRES2", "Floor 2"},
                         {"CITY", "Bern"},
                         {"STATE", "BE"},
                         {"ZIP", "3000"},
                         {"PHONE", "031 123"},
                         {"HOMEPH", "031 456"},
                         {"EXT", "12"},
                         {"FAX", "031 789"},
                         {"TITLE", "Dr."},
                         {"DEPART", "Sales"},
                         {"LOCAL", "North"},
                         {"PREFIX", "\x02"},
                         {"SUFFIX", ""},
                         {"ISMEMO", "T"}}});
    ASSERT_TRUE(open(p));
    ASSERT_EQ(tv::ReadContact(1), 0);
    const tv::ContactRecord& r = app.contactRecord;
    // 31 letters went into the file and 30 come back: the last one is cut to fit the member.
    EXPECT_EQ(std::string(r.LNAME), std::string(30, 'L'));
    EXPECT_STREQ(r.COMPANY, "Acme");
    EXPECT_STREQ(r.FNAME, "Ann");
    EXPECT_STREQ(r.ADDRESS, "1 Main St");
    EXPECT_STREQ(r.ADDRES2, "Floor 2");
    EXPECT_STREQ(r.CITY, "Bern");
    EXPECT_STREQ(r.STATE, "BE");
    EXPECT_STREQ(r.ZIP, "3000");
    EXPECT_STREQ(r.PHONE, "031 123");
    EXPECT_STREQ(r.HOMEPH, "031 456");
    EXPECT_STREQ(r.EXT, "12");
    EXPECT_STREQ(r.FAX, "031 789");
    EXPECT_STREQ(r.TITLE, "Dr.");
    EXPECT_STREQ(r.DEPART, "Sales");
    EXPECT_STREQ(r.LOCAL, "North");
    EXPECT_STREQ(r.PREFIX, "\x02");
    EXPECT_STREQ(r.SUFFIX, "");
    // ISMEMO is a single character without an end mark, so it is compared as a value and not as a
    // string.
    EXPECT_EQ(r.ISMEMO, 'T');
}

TEST_F(ContactRecordFile, ARefusedRecordNumberLeavesTheRecordAndTheResidenceChoices) {
    MakeContactFile(p, {{{"LNAME", "Archer"}, {"ISMEMO", "F"}}, {{"LNAME", "Baker"}}});
    ASSERT_TRUE(open(p));
    // The residence choices are set before any read. They have no field in the file, so a read
    // that cleared the whole record first would lose them.
    std::strcpy(app.contactRecord.HOMEPREFIX, "\x03");
    std::strcpy(app.contactRecord.HOMESUFFIX, "\x01");
    ASSERT_EQ(tv::ReadContact(1), 0);
    EXPECT_STREQ(app.contactRecord.LNAME, "Archer");
    EXPECT_EQ(app.contactRecord.ISMEMO, 'F');
    // The file holds two records, so 3 is the first number past the end. The name must still be
    // Archer afterwards, which shows that the members are not touched until the record has been
    // found.
    EXPECT_EQ(tv::ReadContact(3), db::r4eof);  // past the end
    EXPECT_STREQ(app.contactRecord.LNAME, "Archer");
    ASSERT_EQ(tv::ReadContact(2), 0);
    EXPECT_STREQ(app.contactRecord.LNAME, "Baker");
    // The blank in the file arrives as 0 and not as a space, and it also replaces the F left from
    // record 1.
    EXPECT_EQ(app.contactRecord.ISMEMO, 0);  // never set: read as empty
    EXPECT_STREQ(app.contactRecord.HOMEPREFIX, "\x03");
    EXPECT_STREQ(app.contactRecord.HOMESUFFIX, "\x01");
}

// Changes some members of record 1, writes it, and then checks the file through its indexes, a
// fresh record and the note.
TEST_F(ContactRecordFile, WriteContactStoresEveryMemberButTheResidenceChoices) {
    MakeContactFile(p, {{{"LNAME", "Archer"}, {"MEMO", "keep me"}}, {{"LNAME", "Baker"}}});
    ASSERT_TRUE(open(p));
    ASSERT_EQ(tv::ReadContact(1), 0);
    tv::ContactRecord& r = app.contactRecord;
    tv::SetMember(r.LNAME, "Zeller");
    tv::SetMember(r.CITY, "Chur");
    tv::SetMember(r.SUFFIX, "\x02");
    tv::SetMember(r.HOMEPREFIX, "\x01");
    r.ISMEMO = 'T';
    EXPECT_EQ(tv::WriteContact(1), 0);
    // Number 7 is past the end of a file with two records; the checks below confirm that both
    // records are as they should be.
    EXPECT_EQ(tv::WriteContact(7), db::r4eof);  // refused: nothing written anywhere
    EXPECT_EQ(tv::CloseContactFile(), 0);

    // Record 1 was Archer, before Baker, and is now Zeller, after it, so the order turns from 1, 2
    // to 2, 1. A write that left the index alone would keep the old order.
    EXPECT_EQ(RecordsInOrder(p, "NAME_T"), (std::vector<long>{2, 1}));
    // Baker has no city, and a blank sorts before Chur, so record 2 comes first here too.
    EXPECT_EQ(RecordsInOrder(p, "CITY_T"), (std::vector<long>{2, 1}));
    // The application's own record still holds the values just set and would match even if nothing
    // had been stored. Reading into a separate record makes the file the source.
    tv::ContactRecord fresh;
    ASSERT_TRUE(open(p));
    ASSERT_EQ(tv::ReadContact(app.contactFile.data(), 1, fresh), 0);
    EXPECT_STREQ(fresh.LNAME, "Zeller");
    EXPECT_STREQ(fresh.CITY, "Chur");
    EXPECT_STREQ(fresh.SUFFIX, "\x02");
    // HOMEPREFIX was set before the write but is empty here, since it is not stored with the
    // record.
    EXPECT_STREQ(fresh.HOMEPREFIX, "");
    EXPECT_EQ(fresh.ISMEMO, 'T');
    QByteArray note;
    // The note was never loaded or changed, so writing the other fields must leave it as it was.
    ASSERT_EQ(tv::ReadNote(1, note), 0);
    EXPECT_EQ(note, "keep me");
    ASSERT_EQ(tv::ReadContact(app.contactFile.data(), 2, fresh), 0);
    EXPECT_STREQ(fresh.LNAME, "Baker");
}

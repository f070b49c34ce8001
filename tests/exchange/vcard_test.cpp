// vCard: the reader on the three versions' ways of writing a card, the mapping to contact
// fields, the 3.0 writer's folding and escapes, and the files python3-vobject writes and
// reads; a contact file exported as vCards and imported into a new file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dbengine.h"
#include "exchange/vcard_contact.h"
#include "exchange/vcard_file.h"
#include "exchange/vcard_reader.h"
#include "tests/core/contact_fixture.h"
#include "tests/exchange/exchange_support.h"
#include "tests/support/test_env.h"

namespace {

using namespace tv::exchange;

// Reads a text that should hold exactly one card. The function returns a value, so it can use
// EXPECT but not ASSERT; the empty contact for "no card" lets the caller's checks fail normally
// instead of indexing an empty vector.
VCardContact Only(const std::string& file) {
    auto cards = ReadVCards(file);
    EXPECT_EQ(cards.size(), 1u);
    return cards.empty() ? VCardContact{} : ContactFromCard(cards[0]);
}

// One contact is written in the style of each version, and a single set of checks is applied to
// all three. Each text also carries something peculiar that must not disturb the result, such as a
// photo, a second address or a quoted colon.
TEST(VCardReader, ThreeVersionsOfOneContact) {
    // Version 2.1 puts bare types such as WORK in the parameters and encodes text as
    // quoted-printable. A "=" at the end of a line joins it to the next, so "Bost=" and "on" give
    // "Boston". The note declares ISO-8859-1, so its single byte E9 has to come out as two bytes
    // of UTF-8. The folded photo data must not spill into other fields.
    const std::string v21 =
        "BEGIN:VCARD\r\nVERSION:2.1\r\n"
        "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=B6rg\r\n"
        "ORG:Acme Corp;Sales\r\n"
        "TITLE:Dr.\r\n"
        "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;Suite 2;1 Main St;Bost=\r\n"
        "on;MA;02110;USA\r\n"
        "TEL;WORK;VOICE:555-0100\r\n"
        "TEL;HOME:555-0101\r\n"
        "TEL;WORK;FAX:555-0102\r\n"
        "TEL;CELL:555-0199\r\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:caf=E9 =\r\n"
        "line=0D=0Atwo\r\n"
        "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n"
        " AAAQABAAD\r\n"
        "END:VCARD\r\n";
    // This text has bare line feeds, a group prefix before ORG and types in mixed case. The home
    // address comes first, yet the work address has to win. A line that starts with a space
    // continues the one before and loses that space: "Bos" and " ton" give "Boston".
    const std::string v30 =
        "BEGIN:VCARD\nVERSION:3.0\n"
        "N:M\xC3\xBCller;J\xC3\xB6rg;;;\n"
        "FN:J\xC3\xB6rg M\xC3\xBCller\n"
        "item1.ORG:Acme Corp;Sales\n"
        "TITLE:Dr.\n"
        "ADR;TYPE=HOME:;;9 Home Rd;Elsewhere;;;\n"
        "ADR;TYPE=work,pref:;Suite 2;1 Main St;Bos\n"
        " ton;MA;02110;USA\n"
        "TEL;TYPE=WORK,VOICE:555-0100\n"
        "TEL;type=home:555-0101\n"
        "TEL;TYPE=fax:555-0102\n"
        "NOTE:caf\xC3\xA9 line\\ntwo\n"
        "END:VCARD\n";
    // The byte order mark must not hide the first BEGIN. The colon inside the quoted LABEL does
    // not end the parameters, the quoted "work,voice" counts as two types, and the "tel:" scheme
    // is taken off the number.
    const std::string v40 =
        "\xEF\xBB\xBF"
        "BEGIN:VCARD\r\nVERSION:4.0\r\n"
        "FN:J\xC3\xB6rg M\xC3\xBCller\r\n"
        "N:M\xC3\xBCller;J\xC3\xB6rg;;;\r\n"
        "ORG:Acme Corp;Sales\r\n"
        "TITLE:Dr.\r\n"
        "ADR;TYPE=work;LABEL=\"1 Main St:Boston\":;Suite 2;1 Main St;Boston;MA;02110;USA\r\n"
        "TEL;VALUE=uri;TYPE=\"work,voice\":tel:555-0100\r\n"
        "TEL;VALUE=uri;TYPE=home:tel:555-0101\r\n"
        "TEL;TYPE=fax:555-0102\r\n"
        "NOTE:caf\xC3\xA9 line\\ntwo\r\n"
        "END:VCARD\r\n";
    for (const std::string* file : {&v21, &v30, &v40}) {
        // The first 40 bytes include the VERSION line, so a failure tells which text it came from.
        SCOPED_TRACE(file->substr(0, 40));
        VCardContact c = Only(*file);
        EXPECT_EQ(c.LNAME, "M\xC3\xBCller");
        EXPECT_EQ(c.FNAME, "J\xC3\xB6rg");
        EXPECT_EQ(c.COMPANY, "Acme Corp");
        EXPECT_EQ(c.DEPART, "Sales");
        EXPECT_EQ(c.TITLE, "Dr.");
        EXPECT_EQ(c.ADDRESS, "1 Main St");
        EXPECT_EQ(c.ADDRES2, "Suite 2");
        EXPECT_EQ(c.CITY, "Boston");
        EXPECT_EQ(c.STATE, "MA");
        EXPECT_EQ(c.ZIP, "02110");
        // The fax number in the 2.1 text is also typed WORK, and a CELL number follows it. Neither
        // may take the place of the business phone.
        EXPECT_EQ(c.PHONE, "555-0100");
        EXPECT_EQ(c.HOMEPH, "555-0101");
        EXPECT_EQ(c.FAX, "555-0102");
        // "café" is five bytes in UTF-8, as the accented letter takes two.
        EXPECT_EQ(c.note.substr(0, 5), "caf\xC3\xA9");
        EXPECT_NE(c.note.find("line"), std::string::npos);
        // Only the last four bytes are compared, so the check holds with or without a carriage
        // return before the line feed that 2.1 spells out as =0D=0A.
        EXPECT_EQ(c.note.substr(c.note.size() - 4), "\ntwo");
    }
}

// Three contacts have to come out of this text. The line before the first BEGIN is skipped, the
// card nested in the first one is not returned by itself, and the last card counts although its
// END is missing.
TEST(VCardReader, SeveralCardsNestingAndStrayLines) {
    const std::string file =
        "junk before\n"
        "BEGIN:VCARD\nVERSION:3.0\nN:One;;;;\n"
        "AGENT:BEGIN:VCARD\nBEGIN:VCARD\nN:Agent;;;;\nEND:VCARD\n"
        "TEL:111\nEND:VCARD\n"
        "BEGIN:vcard\nVERSION:3.0\nFN:Mary Ann Smith\nEND:vcard\n"
        "BEGIN:VCARD\nN:No\\;End\\,Card;;;;\n";
    auto cards = ReadVCards(file);
    ASSERT_EQ(cards.size(), 3u);
    VCardContact one = ContactFromCard(cards[0]);
    EXPECT_EQ(one.LNAME, "One");  // the nested card's N does not replace it
    // The number stands after the nested card's END, so that END must close only the inner card.
    EXPECT_EQ(one.PHONE, "111");  // an untyped number fills the business phone
    VCardContact two = ContactFromCard(cards[1]);
    // The last word of the full name is the last name and the words before it stay together: "Mary
    // Ann Smith" gives "Smith" and "Mary Ann".
    EXPECT_EQ(two.LNAME, "Smith");  // from FN when there is no N
    EXPECT_EQ(two.FNAME, "Mary Ann");
    // Escaped separators are part of the text. Splitting without regard to the backslash would
    // leave only "No\" as the last name.
    EXPECT_EQ(ContactFromCard(cards[2]).LNAME, "No;End,Card");
}

// FC followed by "l" is not valid UTF-8, so the whole text is taken as Windows-1252, where FC is
// "ü" and 80 is the euro sign.
TEST(VCardReader, Windows1252FileAndComponents) {
    auto c = Only("BEGIN:VCARD\nN:M\xFCller;\x80uro;;;\nEND:VCARD\n");
    EXPECT_EQ(c.LNAME, "M\xC3\xBCller");
    EXPECT_EQ(c.FNAME,
              "\xE2\x82\xAC"
              "uro");
    // The component text reads a\;b;c\\;;d. The first semicolon is escaped and stays; the one
    // after the double backslash does separate, because that pair is a backslash of its own. The
    // empty third part is kept, as the meaning of a component lies in its position.
    EXPECT_EQ(VCardComponents("a\\;b;c\\\\;;d"), (std::vector<std::string>{"a;b", "c\\", "", "d"}));
    // The escape for a line break is accepted with a capital N too.
    EXPECT_EQ(VCardText("x\\Ny\\,z"), "x\ny,z");
}

TEST(VCardWriter, FoldsAtSeventyFiveOctetsAndEscapes) {
    VCardContact c;
    c.LNAME = "Smith";
    c.FNAME = "John";
    // The lengths are chosen for the fold: "NOTE:" and 70 letters make exactly 75 octets, so the
    // two-byte characters begin right at the limit. The 100 letters behind them force another
    // fold.
    c.note = std::string(70, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(100, 'b') +
             "\nsecond; line, with \\";
    const std::string card = CardFromContact(c);
    EXPECT_EQ(card.substr(0, 26), "BEGIN:VCARD\r\nVERSION:3.0\r\n");
    size_t pos = 0;
    // Walks over the physical lines. Each one must end in CR LF, the last included, or the ASSERT
    // stops the test.
    while (pos < card.size()) {
        size_t crlf = card.find("\r\n", pos);
        ASSERT_NE(crlf, std::string::npos);
        const std::string line = card.substr(pos, crlf - pos);
        EXPECT_LE(line.size(), 75u) << line;
        // A byte whose two top bits are both set begins a UTF-8 character. At the end of a line it
        // would mean that the fold separated it from the bytes that follow.
        EXPECT_NE(static_cast<unsigned char>(line.back()) & 0xC0, 0xC0u) << "cut in a character";
        // A bare line feed would mean that the line break in the note was written as it is and not
        // as an escape.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        pos = crlf + 2;
    }
    auto back = ReadVCards(card);
    ASSERT_EQ(back.size(), 1u);
    // The reader has to undo folding and escaping exactly, so the note comes back byte for byte.
    EXPECT_EQ(ContactFromCard(back[0]).note, c.note);
    EXPECT_NE(card.find("FN:John Smith\r\n"), std::string::npos);
    // The raw text can be searched because no fold falls into this part. With full lines of 75,
    // the third note line holds a space, 32 letters, the escaped line break and these 23 octets,
    // 58 in all.
    EXPECT_NE(card.find("second\\; line\\, with \\\\"), std::string::npos);
}

// Fixture for tests that go through real files: vCards on one side and a contact file on the
// other, with a Python script as the independent reader or writer in between.
class VCardFiles : public ::testing::Test {
  protected:
    // The directory is named after the running test, so tests can use the same file names without
    // meeting each other's files. It is initialized before the constructor body, which creates it.
    std::filesystem::path dir =
        testenv::testDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    VCardFiles() { std::filesystem::create_directories(dir); }

    // Imports through an engine session of its own and closes it before the records are read back,
    // so the result is what reached the disk. The totals go to the caller because they count
    // replaced characters, which the records alone do not tell.
    std::vector<testenv::Record> importInto(const std::filesystem::path& contacts,
                                            const std::filesystem::path& cards,
                                            ImportTotals& totals) {
        db::Code4 c4;
        db::D4INIT(c4);
        db::Data4* d = db::D4OPEN(c4, contacts.string());
        EXPECT_NE(d, nullptr);
        EXPECT_EQ(ImportVCardFile(d, cards.string(), totals), 0);
        db::D4CLOSE_ALL(c4);
        db::D4INIT_UNDO(c4);
        return testenv::ReadRecords(contacts);
    }

    // The script goes into a file, so its quotes and line breaks never meet the shell. The
    // arguments are pasted into the command line as they are; callers have to quote each one
    // themselves.
    testenv::RunResult python(const std::string& script, const std::string& args) {
        const auto file = dir / "peer.py";
        testenv::WriteBytes(file, script);
        return testenv::Run(std::string(testenv::kPython) + " " +
                            testenv::ShellQuote(file.string()) + " " + args);
    }
};

// Cards made by another program test the reader against more than our own writer's habits. The
// first fills nearly all the fields, the second only a name and a home number.
TEST_F(VCardFiles, CardsWrittenByVobjectArriveFieldForField) {
    const auto cards = dir / "peer.vcf";
    auto py = python(R"(
import sys, vobject
out = []
def card(family, given, org, tel, home, fax, adr, title, note):
    c = vobject.vCard()
    c.add('n').value = vobject.vcard.Name(family=family, given=given)
    c.add('fn').value = (given + ' ' + family).strip()
    if org: c.add('org').value = org
    if title: c.add('title').value = title
    for number, kind in ((tel, 'WORK'), (home, 'HOME'), (fax, 'FAX')):
        if number:
            t = c.add('tel'); t.value = number; t.type_param = kind
    if adr:
        a = c.add('adr'); a.value = vobject.vcard.Address(**adr); a.type_param = 'WORK'
    if note: c.add('note').value = note
    out.append(c.serialize())
card('Brontë', 'Zoë', ['Café; Bar', 'Kitchen'], '+44 20 7946 0000', '555-0101', '555-0102',
     dict(street='1 Main St', extended='Suite 2', city='Łódź', region='', code='90-001'),
     'Chef', 'Likes tea,\nhates coffee; really' + ' x' * 60)
card('Lee', 'Ann', None, None, '555-7', None, None, None, None)
open(sys.argv[1], 'w', encoding='utf-8', newline='').write(''.join(out))
)",
                     testenv::ShellQuote(cards.string()));
    // Without the cards nothing below means anything, so a failing script, for example because
    // vobject is not installed, ends the test here.
    ASSERT_EQ(py.exitCode, 0);
    const auto contacts = dir / "TELVORA.DBF";
    testenv::MakeContactFile(contacts);
    ImportTotals totals;
    auto r = importInto(contacts, cards, totals);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(totals.records, 2);
    EXPECT_EQ(totals.replaced, 2);  // Ł and ź
    EXPECT_EQ(r[0]["LNAME"], "Bront\xEB");
    EXPECT_EQ(r[0]["FNAME"], "Zo\xEB");
    EXPECT_EQ(r[0]["COMPANY"], "Caf\xE9; Bar");  // not title-cased, cut to width
    EXPECT_EQ(r[0]["DEPART"], "Kitchen");
    EXPECT_EQ(r[0]["TITLE"], "Chef");
    EXPECT_EQ(r[0]["PHONE"], "+44 20 7946 0000");
    EXPECT_EQ(r[0]["HOMEPH"], "555-0101");
    EXPECT_EQ(r[0]["FAX"], "555-0102");
    EXPECT_EQ(r[0]["ADDRESS"], "1 Main St");
    EXPECT_EQ(r[0]["ADDRES2"], "Suite 2");
    // The literal is split because "d" is a hex digit and would be drawn into the escape before
    // it.
    EXPECT_EQ(r[0]["CITY"],
              "?\xF3"
              "d?");
    EXPECT_EQ(r[0]["ZIP"], "90-001");
    EXPECT_EQ(r[0]["ISMEMO"], "T");
    // The single line feed of the note is stored as CR LF in the memo: 10 characters, 2 for the
    // break and 20 more make the 32 compared here.
    EXPECT_EQ(r[0]["MEMO"].substr(0, 32), "Likes tea,\r\nhates coffee; really");
    EXPECT_EQ(r[1]["LNAME"], "Lee");
    // The only number is typed HOME, so it goes to the home phone even though no business number
    // exists.
    EXPECT_EQ(r[1]["HOMEPH"], "555-7");
    EXPECT_EQ(r[1]["ISMEMO"], "F");
    EXPECT_EQ(r[1]["MEMO"], "");
}

// The export is judged twice: vobject has to understand the cards, and importing them into an
// empty file has to give back the same records. The second check alone would miss a mistake that
// writer and reader share.
TEST_F(VCardFiles, OurExportParsedByVobjectAndImportedIntoANewFile) {
    const auto source = dir / "SOURCE.DBF";
    // Adams has a value for every field the test follows, with a comma, a semicolon, a line break
    // and a non-ASCII letter among them, and a memo long enough to be folded. Baker leaves most
    // fields empty, to show that no empty properties are written.
    const std::vector<testenv::Fields> people = {
        {{"LNAME", "Adams"},
         {"FNAME", "Ann"},
         {"COMPANY", "Acme, Inc"},
         {"DEPART", "Sales"},
         {"TITLE", "Dr."},
         {"ADDRESS", "1 Main St"},
         {"ADDRES2", "Suite 2"},
         {"CITY", "K\xF6ln"},
         {"STATE", "NRW"},
         {"ZIP", "50667"},
         {"PHONE", "555-0100"},
         {"HOMEPH", "555-0101"},
         {"FAX", "555-0102"},
         {"EXT", "12"},
         {"LOCAL", "North"},
         {"ISMEMO", "T"},
         {"MEMO", "first line\r\nsecond; line " + std::string(80, 'n')}},
        {{"LNAME", "Baker"}, {"COMPANY", "Solo"}, {"ISMEMO", "F"}},
    };
    testenv::MakeContactFile(source, people);
    const auto cards = dir / "out.vcf";
    {
        db::Code4 c4;
        db::D4INIT(c4);
        db::Data4* d = db::D4OPEN(c4, source.string());
        long recno = 0;
        long long count = 0;
        // The exporter asks for one contact per call until the callback returns false. recno is
        // raised before it is used, since records count from 1; with two records the third call
        // ends the export, and the count is 2.
        ASSERT_EQ(ExportVCardFile(
                      cards.string(),
                      [&](VCardContact& c) {
                          if (++recno > db::D4RECCOUNT(d) || db::D4GO(d, recno) != 0)
                              return false;
                          // The table pairs each contact member with its field name, so one loop
                          // fills them all. CardText turns the stored bytes into the UTF-8 of the
                          // cards: the F6 in the city comes out as C3 B6.
                          for (const VCardField& f : kVCardFields)
                              c.*f.member = CardText(db::F4STR(db::D4FIELD(d, f.field)));
                          // The memo is not read by the loop; it has its own access function and
                          // goes to the note.
                          c.note = CardText(db::F4MEMO_STR(db::D4FIELD(d, "MEMO")));
                          return true;
                      },
                      {}, count),
                  0);
        EXPECT_EQ(count, 2);
        // The session is closed before the target file is filled through another one.
        db::D4CLOSE_ALL(c4);
        db::D4INIT_UNDO(c4);
    }
    // The script prints one JSON line per card. Sorted keys and sorted phone numbers make the
    // output independent of the order in the file, and non-ASCII letters are left as UTF-8, so the
    // whole text can be compared at once.
    auto py = python(R"(
import sys, json, vobject
rows = []
for c in vobject.readComponents(open(sys.argv[1], encoding='utf-8', newline='').read()):
    row = {'N': [c.n.value.family, c.n.value.given], 'FN': c.fn.value}
    if hasattr(c, 'org'): row['ORG'] = c.org.value
    if hasattr(c, 'title'): row['TITLE'] = c.title.value
    if hasattr(c, 'adr'):
        a = c.adr.value
        row['ADR'] = [a.extended, a.street, a.city, a.region, a.code, c.adr.type_param]
    row['TEL'] = sorted([t.type_param, t.value] for t in c.contents.get('tel', []))
    if hasattr(c, 'note'): row['NOTE'] = c.note.value
    if hasattr(c, 'x_telvora_ext'): row['EXT'] = c.x_telvora_ext.value
    if hasattr(c, 'x_telvora_location'): row['LOCAL'] = c.x_telvora_location.value
    print(json.dumps(row, ensure_ascii=False, sort_keys=True))
)",
                     testenv::ShellQuote(cards.string()));
    ASSERT_EQ(py.exitCode, 0);
    // The CR LF of the memo arrives as one line feed, shown by JSON as \n. Baker's full name has
    // no stray space where the first name is missing, and the organization is a single part
    // because the department is empty.
    const std::string expected =
        "{\"ADR\": [\"Suite 2\", \"1 Main St\", \"K\xC3\xB6ln\", \"NRW\", \"50667\", \"WORK\"], "
        "\"EXT\": \"12\", \"FN\": \"Ann Adams\", \"LOCAL\": \"North\", \"N\": [\"Adams\", "
        "\"Ann\"], \"NOTE\": \"first line\\nsecond; line " +
        std::string(80, 'n') +
        "\", \"ORG\": [\"Acme, Inc\", \"Sales\"], \"TEL\": [[\"FAX\", \"555-0102\"], "
        "[\"HOME\", \"555-0101\"], [\"WORK\", \"555-0100\"]], \"TITLE\": \"Dr.\"}\n"
        "{\"FN\": \"Baker\", \"N\": [\"Baker\", \"\"], \"ORG\": [\"Solo\"], \"TEL\": []}\n";
    EXPECT_EQ(py.out, expected);

    const auto target = dir / "NEW.DBF";
    testenv::MakeContactFile(target);
    ImportTotals totals;
    auto back = importInto(target, cards, totals);
    auto before = testenv::ReadRecords(source);
    ASSERT_EQ(back.size(), before.size());
    // Goes over every field of the source record, so a field that gets lost on the way shows up
    // with its name. The memo has its CR LF again by now.
    for (size_t i = 0; i < back.size(); ++i)
        for (auto& [field, value] : before[i])
            EXPECT_EQ(back[i][field], value) << i << " " << field;
}

// The failed open is reported by the return value and the table is left empty, without even a
// blank record.
TEST_F(VCardFiles, UnreadableFileAppendsNothing) {
    const auto contacts = dir / "TELVORA.DBF";
    testenv::MakeContactFile(contacts);
    db::Code4 c4;
    db::D4INIT(c4);
    db::Data4* d = db::D4OPEN(c4, contacts.string());
    ImportTotals totals;
    EXPECT_EQ(ImportVCardFile(d, (dir / "missing.vcf").string(), totals), db::e4open);
    EXPECT_EQ(db::D4RECCOUNT(d), 0);
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
}

}  // namespace

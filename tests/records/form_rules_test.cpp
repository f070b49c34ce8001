// The form's case rules, required fields, dial choices and note flag.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/settings.h"
#include "records/form_rules.h"
#include "records/record_form.h"

namespace {

using records::CaseRule;

// Checks the rules behind the record form on plain buffers and settings, with no dialog or data
// file. A control id leads through FindBox to a table entry, which supplies the box's case rule,
// its length limit, its caption number and its member in the contact record. The remaining tests
// cover the label texts, the first missing required box, the codes that stand for dial prefixes
// and suffixes, and the flag telling whether a contact has a note.
struct RuleCase {
    int box;  // control id; its rule comes from the form's table
    const char* typed;
    const char* left;
};

class CaseRuleOfBox : public ::testing::TestWithParam<RuleCase> {};

// The rule is looked up from the control id instead of being named in the case, so a wrong rule in
// the form's table fails here as well.
TEST_P(CaseRuleOfBox, LeavingTheBoxRewritesItsText) {
    const records::FormBox* box = records::FindBox(GetParam().box);
    ASSERT_NE(box, nullptr);
    std::string text = GetParam().typed;
    // The text is rewritten inside its own buffer, so a rule may change letters but must not
    // lengthen the text.
    records::ApplyCaseRule(box->rule, text.data());
    EXPECT_STREQ(text.c_str(), GetParam().left);
}

// Box 114 chooses by length: "ny" has 2 characters and becomes all capitals, while "iowa" has 4
// and is treated as words. Box 110 looks at the first character alone, so "12 main street" stays
// as typed. The é stays small in box 114 but is capitalized in box 110, which knows the
// Windows-1252 pairs.
INSTANTIATE_TEST_SUITE_P(
    Boxes, CaseRuleOfBox,
    ::testing::Values(RuleCase{102, "SMITH", "Smith"},        // last name: words
                      RuleCase{104, "mary ann", "Mary Ann"},  // first name
                      RuleCase{106, "ACME widgets", "Acme Widgets"},
                      RuleCase{121, "dr.", "Dr."},                        // title
                      RuleCase{112, "new york", "New York"},              // city
                      RuleCase{114, "ny", "NY"},                          // state under 4: capitals
                      RuleCase{114, "n\xE9", "N\xE9"},                    // ... ASCII only
                      RuleCase{114, "new york", "New York"},              // state: words
                      RuleCase{114, "iowa", "Iowa"},                      // exactly 4
                      RuleCase{110, "12 main street", "12 main street"},  // first letter
                      RuleCase{110, "main STREET", "Main STREET"},
                      RuleCase{110, "\xE9tage 2", "\xC9tage 2"},  // Windows-1252 capital
                      RuleCase{143, "apt 4", "apt 4"},            // address 2: none
                      RuleCase{108, "555-abc", "555-abc"},        // phone: none
                      RuleCase{116, "ab1", "ab1"},                // zip: none
                      RuleCase{135, "SALES dept", "Sales Dept"},  // department
                      RuleCase{136,
                               "\xFF"
                               "ban",
                               "\x9F"
                               "ban"}));  // location, ÿ -> Ÿ

TEST(FormTable, EveryBoxHoldsItsMemberAndLimit) {
    tv::ContactRecord rec;
    for (const records::FormBox& b : records::FormBoxes()) {
        char* m = records::MemberOf(rec, b);
        EXPECT_GE(m, reinterpret_cast<char*>(&rec));
        // The extra 1 is the terminating NUL: a box filled to its limit must still end inside the
        // record.
        EXPECT_LE(m + b.limit + 1, reinterpret_cast<char*>(&rec) + sizeof rec);
        EXPECT_NE(b.accessibleName, nullptr);
    }
    EXPECT_EQ(records::MemberOf(rec, *records::FindBox(102)), rec.LNAME);
    EXPECT_EQ(records::FindBox(102)->limit, 30);
    EXPECT_EQ(records::MemberOf(rec, *records::FindBox(110)), rec.ADDRESS);
    EXPECT_EQ(records::FindBox(110)->limit, 40);
    EXPECT_EQ(records::MemberOf(rec, *records::FindBox(116)), rec.ZIP);
    EXPECT_EQ(records::FindBox(116)->limit, 20);
    EXPECT_EQ(records::MemberOf(rec, *records::FindBox(125)), rec.HOMEPH);
    // This is the caption number, counted from 1; the label test below uses the same 14 for the
    // residence phone.
    EXPECT_EQ(records::FindBox(125)->field, 14);
    EXPECT_EQ(records::FindBox(999), nullptr);
    // The total is pinned, so adding or removing a box or choice means changing this line too.
    EXPECT_EQ(records::FormBoxes().size() + records::FormChoices().size() + 1, 20u);
}

// Caption numbers start at 1 and the array at 0, so field 5 reads FieldCaptions[4]. A caption
// equal to its default does not replace the dialog's own label.
TEST(FormLabels, OwnCaptionReplacesTheTemplateTextDefaultsKeepIt) {
    tv::AppSettings s;
    tv::DeriveCaptions(s);  // every caption its default
    EXPECT_EQ(records::LabelText(s, 5, "Address 1"), "Address 1");
    EXPECT_EQ(records::LabelText(s, 14, "Residence Ph."), "Residence Ph.");
    s.FieldCaptions[4] = QStringLiteral("Street");
    EXPECT_EQ(records::LabelText(s, 5, "Address 1"), "Street");
    // A cleared caption counts as no caption, so the label never ends up blank.
    s.FieldCaptions[4].clear();
    EXPECT_EQ(records::LabelText(s, 5, "Address 1"), "Address 1");
}

// The result is the control id of the first box still to be filled in, or 0 when nothing is
// missing. An edit checks the last name before the phone.
TEST(RequiredFields, AddNeedsNameOrCompanyEditNeedsNameAndPhone) {
    tv::ContactRecord r;
    EXPECT_EQ(records::MissingForAdd(r), records::kLastNameBox);
    EXPECT_EQ(records::MissingForEdit(r), records::kLastNameBox);
    // A company alone is enough to add a contact, but not to save an edit.
    tv::SetMember(r.COMPANY, "Acme");
    EXPECT_EQ(records::MissingForAdd(r), 0);
    EXPECT_EQ(records::MissingForEdit(r), records::kLastNameBox);
    tv::SetMember(r.COMPANY, "");
    tv::SetMember(r.LNAME, "  ");  // blanks count as filled in
    EXPECT_EQ(records::MissingForAdd(r), 0);
    EXPECT_EQ(records::MissingForEdit(r), records::kPhoneBox);
    tv::SetMember(r.PHONE, "555");
    EXPECT_EQ(records::MissingForEdit(r), 0);
}

// The first character's code is the item number if it is below the item count, and -1 otherwise.
// "\x03" is therefore item 3 among the prefixes but -1 among the suffixes, whose last item is 2.
TEST(DialChoices, HeldTextSelectsItemByItsFirstCode) {
    EXPECT_EQ(records::ChoiceItem("", records::kPrefixItems), 0);
    EXPECT_EQ(records::ChoiceItem("\x01", records::kPrefixItems), 1);
    EXPECT_EQ(records::ChoiceItem("\x03", records::kPrefixItems), 3);
    EXPECT_EQ(records::ChoiceItem("\x03", records::kSuffixItems), -1);
    EXPECT_EQ(records::ChoiceItem("\x02", records::kSuffixItems), 2);
    // The character '9' has code 57, far past the last item, so a literal prefix selects nothing.
    EXPECT_EQ(records::ChoiceItem("9,", records::kPrefixItems), -1);
    EXPECT_EQ(records::ChoiceItem("\x02xyz", records::kPrefixItems), 2);
}

// Item n is stored as the single character with code n. Item 0 would be a NUL, so it becomes the
// empty string, which ChoiceItem reads back as 0.
TEST(DialChoices, StoringAnItemOrNothing) {
    char m[tv::kCapShort] = "9,";
    records::StoreChoice(m, sizeof m, -1, records::kPrefixItems);  // nothing picked
    EXPECT_STREQ(m, "9,");                                         // the literal stays
    records::StoreChoice(m, sizeof m, 2, records::kPrefixItems);
    EXPECT_STREQ(m, "\x02");
    // The same -1 that spared the literal "9," clears a stored code, so the outcome depends on
    // what the member already holds.
    records::StoreChoice(m, sizeof m, -1, records::kPrefixItems);  // a code: "No Prefix"
    EXPECT_STREQ(m, "");
    records::StoreChoice(m, sizeof m, 1, records::kSuffixItems);
    EXPECT_STREQ(m, "\x01");
    records::StoreChoice(m, sizeof m, 0, records::kSuffixItems);
    EXPECT_STREQ(m, "");
}

TEST(DialChoices, ItemsComeFromTheModemSettings) {
    // Only DialPrefix1 is changed; "9," and "W 1234" below are the defaults of a fresh
    // AppSettings. Item 0 is a fixed text in both lists.
    tv::AppSettings s;
    s.DialPrefix1 = QStringLiteral("1-");
    const QStringList p = records::PrefixItems(s);
    ASSERT_EQ(p.size(), records::kPrefixItems);
    EXPECT_EQ(p[0], "No Prefix");
    EXPECT_EQ(p[1], "1-");
    EXPECT_EQ(p[2], "9,");
    const QStringList x = records::SuffixItems(s);
    ASSERT_EQ(x.size(), records::kSuffixItems);
    EXPECT_EQ(x[0], "No Suffix");
    EXPECT_EQ(x[2], "W 1234");
}

// The limit lies between one and two characters: "x" still counts as no note, "ok" as one.
TEST(NoteFlag, TwoCharactersOrMore) {
    EXPECT_EQ(records::NoteFlag(QString()), 'F');
    EXPECT_EQ(records::NoteFlag(QStringLiteral("x")), 'F');
    EXPECT_EQ(records::NoteFlag(QStringLiteral("ok")), 'T');
}

}  // namespace

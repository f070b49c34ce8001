// The dBase expression compiler: values, key widths and errors, as tables of cases over one
// record layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/expression.h"

using db::expr::Expression;
using db::expr::FieldRef;
using db::expr::Type;

namespace {

// LNAME C10, FNAME C8, AMOUNT N8.2, BORN D, ACTIVE L, NOTE M
struct Layout {
    // Each entry gives name, type, offset in the record, length and decimals. Offsets start at 1
    // because byte 0 is the deleted flag, and each field begins where the one before it ends:
    // FNAME at 1 + 10 = 11, AMOUNT at 11 + 8 = 19. A change of length moves all later offsets.
    std::vector<FieldRef> fields{{"LNAME", 'C', 1, 10, 0},  {"FNAME", 'C', 11, 8, 0},
                                 {"AMOUNT", 'N', 19, 8, 2}, {"BORN", 'D', 27, 8, 0},
                                 {"ACTIVE", 'L', 35, 1, 0}, {"NOTE", 'M', 36, 10, 0}};
    std::string record;
    // The pieces must keep the exact widths listed in fields, blanks included, or later fields
    // would be read from the wrong bytes.
    Layout(bool deleted = false) {
        record = std::string(deleted ? "*" : " ") + "Smith     " + "John    " + "  123.50" +
                 "19650307" + "T" + "         1";
    }
    // The result points into this Layout's own string, so the Layout must outlive it and its
    // record must stay unchanged meanwhile. The default 42 is the number that the RECNO() rows
    // expect.
    db::expr::Record rec(long recno = 42) const { return {record.data(), recno}; }
};

// Only the result member that matches type is compared; the others are fillers. The width is that
// of the key, which may exceed the length of the text: RTRIM(FNAME) gives the four letters of John
// but has width 8, since another record could fill the field.
struct ValueCase {
    const char* expr;
    Type type;
    const char* text;  // Char / Date result
    double num;        // Num result
    bool log;          // Log result
    unsigned width;
};

class ExpressionValues : public testing::TestWithParam<ValueCase> {};

// Type and width are checked before any record is evaluated, so they must follow from the
// expression and the field list alone.
TEST_P(ExpressionValues, EvaluatesToTheDbaseResult) {
    const ValueCase& c = GetParam();
    Layout l;
    std::string err;
    auto e = Expression::compile(c.expr, l.fields, err);
    ASSERT_TRUE(e) << err;
    EXPECT_EQ(e->type(), c.type) << c.expr;
    EXPECT_EQ(e->width(), c.width) << c.expr;
    const auto& v = e->evaluate(l.rec());
    switch (c.type) {
        case Type::Char:
        case Type::Date:
            EXPECT_EQ(v.text, c.text) << c.expr;
            break;
        case Type::Num:
            EXPECT_DOUBLE_EQ(v.num, c.num) << c.expr;
            break;
        case Type::Log:
            EXPECT_EQ(v.log, c.log) << c.expr;
            break;
    }
}

// Widths add up from the parts at their longest: the name key with STR(RECNO(),10,0) is 10 + 1 + 8
// + 10 = 29 wide, though its text here has 20 characters. Minus between texts moves the left
// side's trailing blanks to the end. STR rounds halves away from zero, so -2.5 becomes -3, and
// fills the width with stars when the number does not fit: -1234 needs five places. A substring
// that starts past the end is empty with width 0. Even == ignores trailing blanks, so the padded
// LNAME equals 'Smith'.
const ValueCase kValues[] = {
    // fields, literals, concatenation
    {"LNAME", Type::Char, "Smith     ", 0, false, 10},
    {"lname+fname", Type::Char, "Smith     John    ", 0, false, 18},
    {"LNAME-FNAME", Type::Char, "SmithJohn         ", 0, false, 18},
    {"'a'+\"b\"+[c]", Type::Char, "abc", 0, false, 3},
    {"UPPER(TRIM(LNAME))+' '+UPPER(TRIM(FNAME))+STR(RECNO(),10,0)", Type::Char,
     "SMITH JOHN        42", 0, false, 29},
    {"UPPER(LNAME)+STR(RECNO(),10,0)", Type::Char, "SMITH             42", 0, false, 20},
    {"LOWER(LNAME)", Type::Char, "smith     ", 0, false, 10},
    {"LTRIM('  x ')", Type::Char, "x ", 0, false, 4},
    {"ALLTRIM('  x ')", Type::Char, "x", 0, false, 4},
    {"RTRIM(FNAME)", Type::Char, "John", 0, false, 8},
    // STR rounding, widths, overflow
    {"STR(AMOUNT)", Type::Char, "       124", 0, false, 10},
    {"STR(AMOUNT,8,2)", Type::Char, "  123.50", 0, false, 8},
    {"STR(-2.5,6,1)", Type::Char, "  -2.5", 0, false, 6},
    {"STR(123456,3)", Type::Char, "***", 0, false, 3},
    {"STR(-2.5,4)", Type::Char, "  -3", 0, false, 4},
    {"STR(2.5,4)", Type::Char, "   3", 0, false, 4},
    {"STR(0,3)", Type::Char, "  0", 0, false, 3},
    {"STR(-0.4,3)", Type::Char, " -0", 0, false, 3},
    {"STR(-1234,5)", Type::Char, "-1234", 0, false, 5},
    {"STR(-1234,4)", Type::Char, "****", 0, false, 4},
    {"STR(99999999999999,14)", Type::Char, "99999999999999", 0, false, 14},
    {"STR(RECNO(),3,0)", Type::Char, " 42", 0, false, 3},
    // substrings
    {"SUBSTR(LNAME,2,3)", Type::Char, "mit", 0, false, 3},
    {"SUBSTR(LNAME,4)", Type::Char, "th     ", 0, false, 7},
    {"SUBS(LNAME,20,2)+'x'", Type::Char, "x", 0, false, 1},
    {"LEFT(FNAME,2)+RIGHT(LNAME,7)", Type::Char, "Joth     ", 0, false, 9},
    // dates
    {"DTOS(BORN)", Type::Char, "19650307", 0, false, 8},
    {"DTOC(BORN)", Type::Char, "03/07/65", 0, false, 8},
    {"CTOD('12/31/1999')", Type::Date, "19991231", 0, false, 8},
    {"CTOD('02/30/99')", Type::Date, "        ", 0, false, 8},
    {"BORN+30", Type::Date, "19650406", 0, false, 8},
    {"BORN-CTOD('03/01/65')", Type::Num, "", 6, false, 8},
    {"YEAR(BORN)*100+MONTH(BORN)", Type::Num, "", 196503, false, 8},
    // numbers
    {"AMOUNT*2-1", Type::Num, "", 246, false, 8},
    {"-AMOUNT+2^3", Type::Num, "", -115.5, false, 8},
    {"VAL(' 12.5kg')+VAL('x')", Type::Num, "", 12.5, false, 8},
    {"RECNO()", Type::Num, "", 42, false, 8},
    {"LEN(TRIM(LNAME))+AT('th',LNAME)", Type::Num, "", 9, false, 8},
    {"IIF(ACTIVE,'yes','no ')", Type::Char, "yes", 0, false, 3},
    {"IIF(AMOUNT>200,1,2)", Type::Num, "", 2, false, 8},
    // comparisons: = is a prefix test on texts (right side shorter), == is exact
    {"LNAME='Smi'", Type::Log, "", 0, true, 1},
    {"'Smi'=LNAME", Type::Log, "", 0, false, 1},
    {"LNAME=''", Type::Log, "", 0, true, 1},
    {"LNAME=='Smith'", Type::Log, "", 0, true, 1},
    {"LNAME=='Smit'", Type::Log, "", 0, false, 1},
    {"LNAME<>'Smi'", Type::Log, "", 0, false, 1},
    {"LNAME#'X'", Type::Log, "", 0, true, 1},
    {"LNAME>='Sm' .AND. LNAME<'T'", Type::Log, "", 0, true, 1},
    {"LNAME >= \"\"", Type::Log, "", 0, true, 1},
    {"DTOS(BORN)<=\"19651231\" .AND. DTOS(BORN)>=\"19650101\"", Type::Log, "", 0, true, 1},
    {"BORN>CTOD('01/01/70')", Type::Log, "", 0, false, 1},
    {"'mit'$LNAME .OR. .F.", Type::Log, "", 0, true, 1},
    {".NOT. DELETED()", Type::Log, "", 0, true, 1},
    {"!ACTIVE", Type::Log, "", 0, false, 1},
    {"DELETED() .OR. AMOUNT=123.5 .AND. .NOT. ACTIVE", Type::Log, "", 0, false, 1},
    {"ACTIVE = .T.", Type::Log, "", 0, true, 1},
};

// Each row becomes a test of its own, named by its index, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, ExpressionValues, testing::ValuesIn(kValues));

// One compiled expression is run on two records that differ only in byte 0, which shows that
// compiling binds it to the layout and not to a record's contents.
TEST(Expression, DeletedFlagComesFromTheRecordByte) {
    Layout live, dead(true);
    std::string err;
    auto e = Expression::compile(".NOT. DELETED()", live.fields, err);
    ASSERT_TRUE(e) << err;
    EXPECT_TRUE(e->isTrue(live.rec()));
    EXPECT_FALSE(e->isTrue(dead.rec()));
}

TEST(Expression, KeysArePaddedToTheWidthAndNumbersSortAsBytes) {
    Layout l;
    std::string err;
    auto e = Expression::compile("UPPER(TRIM(LNAME))+' '+UPPER(TRIM(FNAME))", l.fields, err);
    ASSERT_TRUE(e) << err;
    std::string key;
    // The key is appended to the string, which therefore has to start empty here. The width is 10
    // + 1 + 8 = 19 and the trimmed text has 10 characters, so 9 blanks follow.
    e->appendKey(l.rec(), key);
    EXPECT_EQ(key, std::string("SMITH JOHN") + std::string(9, ' '));

    // The values must stay in ascending order, as only neighbours are compared. They cross zero
    // because the raw bytes of negative doubles would not sort in numeric order.
    const double values[] = {-1e9, -3.5, -0.0, 0.0, 1e-9, 2, 10, 123.5, 1e12};
    for (size_t i = 0; i + 1 < std::size(values); ++i) {
        // The encoded keys are eight raw bytes without a terminator and may contain zeros, hence
        // memcmp with an explicit length and no string comparison.
        char a[8], b[8];
        db::expr::encodeNumberKey(values[i], a);
        db::expr::encodeNumberKey(values[i + 1], b);
        EXPECT_LE(std::memcmp(a, b, 8), 0) << values[i] << " vs " << values[i + 1];
    }
}

// Each text must fail while compiling, before any record is involved. That is why STR insists on a
// literal width: the key width has to be known by then. The reason is matched as a fragment, so
// the wording around it may change freely.
TEST(Expression, BadTextsAreErrorsWithAReason) {
    struct Bad {
        const char* expr;
        const char* mentions;
    } const cases[] = {
        {"NOSUCH", "unknown field 'NOSUCH'"},
        {"UPPER(NOSUCH)", "unknown field"},
        {"FROB(LNAME)", "unknown function 'FROB'"},
        {"UPP(LNAME)", "unknown function"},  // fewer than four letters is no abbreviation
        {"UPPER(LNAME", "')' expected"},
        {"LNAME+", "value expected"},
        {"LNAME+AMOUNT", "cannot add numeric to character"},
        {"LNAME=AMOUNT", "cannot compare"},
        {"UPPER(AMOUNT)", "must be character"},
        {"STR(AMOUNT,LEN(LNAME))", "literal"},
        {"'abc", "unterminated"},
        {"LNAME .AND. ACTIVE", ".AND. needs a logical"},
        {"NOTE", "memo field"},
        {"SUBSTR(LNAME)", "takes 2 to 3"},
        {"LNAME FNAME", "unexpected 'FNAME'"},
        {"1.2.3", "malformed number"},
        {"ACTIVE < .T.", "cannot be ordered"},
        {"@", "unexpected character"},
        {"", "value expected"},
    };
    Layout l;
    for (const Bad& b : cases) {
        // A fresh string for each case keeps an earlier reason from satisfying a later check.
        std::string err;
        auto e = Expression::compile(b.expr, l.fields, err);
        EXPECT_FALSE(e) << b.expr;
        EXPECT_NE(err.find(b.mentions), std::string::npos) << b.expr << " -> " << err;
    }
}

}  // namespace

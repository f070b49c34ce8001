// Lexer and recursive-descent parser of dBase expressions, with type checking and the fixed
// result width of every node.
//
// Precedence, loosest first: .OR.  .AND.  .NOT.  comparisons ($ = == <> # != < <= > >=)
// + -  * /  ^ **  unary + -  primary.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/expression_node.h"

namespace db::expr {
namespace {

// The dotted words .AND., .OR. and .NOT. arrive as Op tokens with the bare word as text, while an
// undotted AND is a Name. That keeps a field called AND apart from the operator.
enum class Tok { End, Name, Number, String, Logical, Op, LParen, RParen, Comma };

// `num` is set for Number and `log` for Logical; otherwise they keep their defaults. `pos` is the
// 1-based position in the source and is used in error texts.
struct Token {
    Tok kind = Tok::End;
    std::string text;  // upper-cased name, string contents, operator spelling
    double num = 0;
    bool log = false;
    size_t pos = 0;
};

// Thrown by both the lexer and the parser and caught in Expression::compile, which turns it into
// the caller's error text.
struct ParseError {
    std::string text;
};

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return u;
}

// Hands out one token per call and never goes back. It keeps a view of the source, so that text
// must outlive the lexer.
class Lexer {
  public:
    explicit Lexer(std::string_view s) : s_(s) {}

    // The order of the tests matters: a point followed by a digit has to be tried as a number
    // before the dotted words, and two-character operators before single ones. At the end of the
    // text each further call returns End again.
    Token next() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) {
            ++i_;
        }
        Token t;
        t.pos = i_ + 1;
        if (i_ >= s_.size()) {
            return t;
        }
        char c = s_[i_];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t b = i_;
            while (i_ < s_.size() &&
                   (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) {
                ++i_;
            }
            t.kind = Tok::Name;
            t.text = upper(s_.substr(b, i_ - b));
            return t;
        }
        // ".5" is a number because a digit follows the point, whereas ".T." falls through to the
        // dotted words. A sign is not part of the number; the parser handles it as a unary
        // operator.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i_ + 1 < s_.size() &&
             std::isdigit(static_cast<unsigned char>(s_[i_ + 1])))) {
            size_t b = i_;
            while (i_ < s_.size() &&
                   (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.')) {
                ++i_;
            }
            std::string digits(s_.substr(b, i_ - b));
            // The scan above accepts any run of digits and points, so "1.2.3" is collected whole
            // and rejected here with its full spelling.
            if (std::count(digits.begin(), digits.end(), '.') > 1) {
                throw ParseError{"malformed number '" + digits + "' at " + std::to_string(t.pos)};
            }
            t.kind = Tok::Number;
            t.num = std::strtod(digits.c_str(), nullptr);
            t.text = digits;
            return t;
        }
        // The text runs to the first matching closer and there is no escape character, so a text
        // containing one kind of quote must be enclosed in another kind or in brackets. Letter
        // case is kept, unlike in names.
        if (c == '\'' || c == '"' || c == '[') {
            char close = c == '[' ? ']' : c;
            size_t e = s_.find(close, i_ + 1);
            if (e == std::string_view::npos) {
                throw ParseError{"unterminated text starting at " + std::to_string(t.pos)};
            }
            t.kind = Tok::String;
            t.text = std::string(s_.substr(i_ + 1, e - i_ - 1));
            i_ = e + 1;
            return t;
        }
        if (c == '.') {
            // .AND. .OR. .NOT. .T. .F. .Y. .N.
            size_t e = s_.find('.', i_ + 1);
            // The longest dotted word has three letters, which puts the closing point at most 4
            // positions after the opening one. A point further away belongs to something else.
            if (e != std::string_view::npos && e - i_ <= 4) {
                std::string w = upper(s_.substr(i_ + 1, e - i_ - 1));
                if (w == "AND" || w == "OR" || w == "NOT") {
                    i_ = e + 1;
                    t.kind = Tok::Op;
                    t.text = w;
                    return t;
                }
                if (w == "T" || w == "F" || w == "Y" || w == "N") {
                    i_ = e + 1;
                    t.kind = Tok::Logical;
                    t.log = (w == "T" || w == "Y");
                    return t;
                }
            }
            throw ParseError{"unexpected '.' at " + std::to_string(t.pos)};
        }
        // Must be tried before the single characters, or "<=" would come out as "<" and "=" and
        // "->" as a minus and a greater-than. At the last character substr returns one character
        // and nothing matches.
        static const char* const twoChar[] = {"==", "<>", "<=", ">=", "!=", "**", "->"};
        for (const char* op : twoChar) {
            if (s_.substr(i_, 2) == op) {
                i_ += 2;
                t.kind = Tok::Op;
                t.text = op;
                return t;
            }
        }
        ++i_;
        switch (c) {
            case '(':
                t.kind = Tok::LParen;
                return t;
            case ')':
                t.kind = Tok::RParen;
                return t;
            case ',':
                t.kind = Tok::Comma;
                return t;
            case '+':
            case '-':
            case '*':
            case '/':
            case '^':
            case '=':
            case '<':
            case '>':
            case '#':
            case '$':
            case '!':
                t.kind = Tok::Op;
                t.text = std::string(1, c);
                return t;
            default:
                break;
        }
        throw ParseError{std::string("unexpected character '") + c + "' at " +
                         std::to_string(t.pos)};
    }

  private:
    std::string_view s_;
    size_t i_ = 0;
};

const char* typeName(Type t) {
    switch (t) {
        case Type::Char:
            return "character";
        case Type::Num:
            return "numeric";
        case Type::Log:
            return "logical";
        case Type::Date:
            return "date";
    }
    return "?";
}

// The argument limits are inclusive. Types are not listed here; Parser::typeCall checks those per
// function.
struct FnInfo {
    const char* name;
    Fn fn;
    int minArgs;
    int maxArgs;
};

// No two different names here share their first four letters, so a shortened name has one meaning.
// A new entry that breaks this would be resolved by table order, as findFunction takes the first
// match.
const FnInfo kFunctions[] = {
    {"UPPER", Fn::Upper, 1, 1}, {"LOWER", Fn::Lower, 1, 1},     {"TRIM", Fn::Trim, 1, 1},
    {"RTRIM", Fn::Trim, 1, 1},  {"LTRIM", Fn::Ltrim, 1, 1},     {"ALLTRIM", Fn::Alltrim, 1, 1},
    {"STR", Fn::Str, 1, 3},     {"SUBSTR", Fn::Substr, 2, 3},   {"LEFT", Fn::Left, 2, 2},
    {"RIGHT", Fn::Right, 2, 2}, {"DTOS", Fn::Dtos, 1, 1},       {"DTOC", Fn::Dtoc, 1, 1},
    {"CTOD", Fn::Ctod, 1, 1},   {"VAL", Fn::Val, 1, 1},         {"IIF", Fn::Iif, 3, 3},
    {"RECNO", Fn::Recno, 0, 0}, {"DELETED", Fn::Deleted, 0, 0}, {"DATE", Fn::Date, 0, 0},
    {"LEN", Fn::Len, 1, 1},     {"AT", Fn::At, 2, 2},           {"SPACE", Fn::Space, 1, 1},
    {"YEAR", Fn::Year, 1, 1},   {"MONTH", Fn::Month, 1, 1},     {"DAY", Fn::Day, 1, 1},
    {"ABS", Fn::Abs, 1, 1},     {"INT", Fn::Int, 1, 1},         {"REPLICATE", Fn::Replicate, 2, 2},
};

// dBase accepts a function name cut to its first four letters or more.
const FnInfo* findFunction(const std::string& name) {
    for (const FnInfo& f : kFunctions) {
        size_t full = std::strlen(f.name);
        // A name must be complete or have at least four letters: SUBS finds SUBSTR, SUB finds
        // nothing, and three-letter names such as STR need their exact spelling. Names longer than
        // the entry do not match.
        if (name.size() == full || (name.size() >= 4 && name.size() < full)) {
            if (std::strncmp(f.name, name.c_str(), name.size()) == 0) {
                return &f;
            }
        }
    }
    return nullptr;
}

// Recognises a literal or a literal with one minus sign, as "-5" is parsed into a Neg node over 5.
// Nothing is folded, so 2+3 is not a constant, but (10) is, since parentheses leave no node. `v`
// is unchanged when the result is false.
bool constNumber(const Node& n, double& v) {
    if (n.op == Op::Const && n.type == Type::Num) {
        v = n.value.num;
        return true;
    }
    if (n.op == Op::Neg && n.kids[0]->op == Op::Const && n.kids[0]->type == Type::Num) {
        v = -n.kids[0]->value.num;
        return true;
    }
    return false;
}

// Turns a computed width into 0..255 and cuts fractions. Negative values and NaN fail the first
// test and give 0; testing before the cast keeps the conversion in range.
unsigned clampWidth(double w) {
    if (!(w >= 0)) {
        return 0;
    }
    return w > 255 ? 255u : static_cast<unsigned>(w);
}

using NodePtr = std::unique_ptr<Node>;

// One method per precedence level, each calling the next tighter one. The shared rule is that tok_
// holds the first token not yet consumed: a method starts with its own first token there and
// leaves the token after its part. Types are checked as nodes are built, so evaluation can rely on
// them.
class Parser {
  public:
    // Reads the first token at once, so this constructor can already throw ParseError and has to
    // run inside the try block of compile.
    Parser(std::string_view s, const std::vector<FieldRef>& fields) : lex_(s), fields_(fields) {
        advance();
    }

    NodePtr parseAll() {
        NodePtr n = parseOr();
        // A valid expression followed by more text, such as "NAME CITY", stops after the first
        // part; without this test the rest would be silently ignored.
        if (tok_.kind != Tok::End) {
            fail("unexpected '" + spell(tok_) + "'");
        }
        return n;
    }

  private:
    // Reports the position of the current token. For type errors, found after both operands are
    // read, that is the token following them.
    [[noreturn]] void fail(const std::string& what) const {
        throw ParseError{what + " at " + std::to_string(tok_.pos)};
    }

    static std::string spell(const Token& t) {
        switch (t.kind) {
            case Tok::End:
                return "end";
            case Tok::LParen:
                return "(";
            case Tok::RParen:
                return ")";
            case Tok::Comma:
                return ",";
            case Tok::Logical:
                return t.log ? ".T." : ".F.";
            default:
                return t.text;
        }
    }

    void advance() { tok_ = lex_.next(); }

    bool isOp(const char* op) const { return tok_.kind == Tok::Op && tok_.text == op; }

    static NodePtr make(Op op, Type type, unsigned width) {
        auto n = std::make_unique<Node>();
        n->op = op;
        n->type = type;
        n->width = width;
        return n;
    }

    // Takes over both operands; the left one becomes kids[0] and the right one kids[1], the order
    // evalNode reads them in.
    static NodePtr binary(Op op, Type type, unsigned width, NodePtr a, NodePtr b) {
        NodePtr n = make(op, type, width);
        n->kids.push_back(std::move(a));
        n->kids.push_back(std::move(b));
        return n;
    }

    void expectType(const Node& n, Type t, const char* what) const {
        if (n.type != t) {
            fail(std::string(what) + " needs a " + typeName(t) + " value, not " + typeName(n.type));
        }
    }

    // The loop groups to the left: A .OR. B .OR. C becomes (A .OR. B) .OR. C, so evaluation tests
    // A first and can stop there. parseAnd works the same way one level tighter.
    NodePtr parseOr() {
        NodePtr a = parseAnd();
        while (isOp("OR")) {
            advance();
            NodePtr b = parseAnd();
            expectType(*a, Type::Log, ".OR.");
            expectType(*b, Type::Log, ".OR.");
            a = binary(Op::Or, Type::Log, 1, std::move(a), std::move(b));
        }
        return a;
    }

    NodePtr parseAnd() {
        NodePtr a = parseNot();
        while (isOp("AND")) {
            advance();
            NodePtr b = parseNot();
            expectType(*a, Type::Log, ".AND.");
            expectType(*b, Type::Log, ".AND.");
            a = binary(Op::And, Type::Log, 1, std::move(a), std::move(b));
        }
        return a;
    }

    // Calls itself, so .NOT. .NOT. A is accepted, and its operand may be a whole comparison: .NOT.
    // A = B means .NOT. (A = B). The lexer has already made "!=" a token of its own, so "!" here
    // is a negation.
    NodePtr parseNot() {
        if (isOp("NOT") || isOp("!")) {
            advance();
            NodePtr a = parseNot();
            expectType(*a, Type::Log, ".NOT.");
            NodePtr n = make(Op::Not, Type::Log, 1);
            n->kids.push_back(std::move(a));
            return n;
        }
        return parseComparison();
    }

    // Comparisons chain to the left with a logical result: A = B = .T. compares the outcome of A =
    // B with .T., while 1 < 2 < 3 is refused because a logical value meets a number.
    NodePtr parseComparison() {
        NodePtr a = parseAdditive();
        struct {
            const char* text;
            Op op;
        } const ops[] = {{"=", Op::Eq},  {"==", Op::EqExact}, {"<>", Op::Ne}, {"#", Op::Ne},
                         {"!=", Op::Ne}, {"<", Op::Lt},       {"<=", Op::Le}, {">", Op::Gt},
                         {">=", Op::Ge}, {"$", Op::Contains}};
        while (tok_.kind == Tok::Op) {
            const auto* found = std::find_if(std::begin(ops), std::end(ops),
                                             [&](const auto& o) { return tok_.text == o.text; });
            // Any other operator, such as AND, is left in tok_ for a looser level to handle.
            if (found == std::end(ops)) {
                break;
            }
            // Copied because advance() replaces tok_, and the error text below still needs the
            // operator as it was typed.
            std::string spelled = tok_.text;
            advance();
            NodePtr b = parseAdditive();
            if (a->type != b->type) {
                fail("cannot compare " + std::string(typeName(a->type)) + " with " +
                     typeName(b->type));
            }
            // Both types are equal at this point, so testing the left one covers both.
            if (found->op == Op::Contains && a->type != Type::Char) {
                fail("$ needs character values");
            }
            // Logical values can be tested for equality or inequality, nothing more.
            if (a->type == Type::Log && found->op != Op::Eq && found->op != Op::EqExact &&
                found->op != Op::Ne) {
                fail("logical values cannot be ordered with " + spelled);
            }
            a = binary(found->op, Type::Log, 1, std::move(a), std::move(b));
        }
        return a;
    }

    // The operand types choose the operation: texts are joined, numbers calculated, a date moves
    // by a number of days, and two dates subtract to a number. Grouping is to the left, so DATE()
    // - 30 + 1 is (DATE() - 30) + 1.
    NodePtr parseAdditive() {
        NodePtr a = parseMultiplicative();
        while (isOp("+") || isOp("-")) {
            bool plus = tok_.text == "+";
            advance();
            NodePtr b = parseMultiplicative();
            Type ta = a->type, tb = b->type;
            if (ta == Type::Char && tb == Type::Char) {
                // Computed before the call because the operands are moved into it. Two fields of
                // 20 and 15 give a key width of 35, and the sum stops at 255.
                unsigned w = clampWidth(double(a->width) + b->width);
                a = binary(plus ? Op::Concat : Op::ConcatMove, Type::Char, w, std::move(a),
                           std::move(b));
            } else if (ta == Type::Num && tb == Type::Num) {
                a = binary(plus ? Op::Add : Op::Sub, Type::Num, 8, std::move(a), std::move(b));
            } else if (ta == Type::Date && tb == Type::Num) {
                a = binary(plus ? Op::DateAdd : Op::DateSub, Type::Date, 8, std::move(a),
                           std::move(b));
            } else if (plus && ta == Type::Num && tb == Type::Date) {
                // The operands are swapped so that the date is kids[0], where evalNode expects it;
                // 30 + DATE() and DATE() + 30 build the same tree.
                a = binary(Op::DateAdd, Type::Date, 8, std::move(b), std::move(a));
            } else if (!plus && ta == Type::Date && tb == Type::Date) {
                a = binary(Op::DateDiff, Type::Num, 8, std::move(a), std::move(b));
            } else {
                fail(std::string("cannot ") + (plus ? "add " : "subtract ") + typeName(tb) +
                     (plus ? " to " : " from ") + typeName(ta));
            }
        }
        return a;
    }

    // Groups to the left, so 8 / 4 / 2 is 1. Types are checked after both operands are read,
    // before the node is built.
    NodePtr parseMultiplicative() {
        NodePtr a = parsePower();
        while (isOp("*") || isOp("/")) {
            Op op = tok_.text == "*" ? Op::Mul : Op::Div;
            advance();
            NodePtr b = parsePower();
            expectType(*a, Type::Num, op == Op::Mul ? "*" : "/");
            expectType(*b, Type::Num, op == Op::Mul ? "*" : "/");
            a = binary(op, Type::Num, 8, std::move(a), std::move(b));
        }
        return a;
    }

    // The right operand calls this method again, so powers group to the right: 2^3^2 is 2^9 = 512.
    // Both operands go through parseUnary, so 2^-1 is accepted and -2^2 is (-2)^2 = 4.
    NodePtr parsePower() {
        NodePtr a = parseUnary();
        if (isOp("^") || isOp("**")) {
            advance();
            NodePtr b = parsePower();
            expectType(*a, Type::Num, "^");
            expectType(*b, Type::Num, "^");
            a = binary(Op::Pow, Type::Num, 8, std::move(a), std::move(b));
        }
        return a;
    }

    // A plus sign is checked for a numeric operand and then dropped without a node. A minus builds
    // a Neg node even over a literal, which is why constNumber looks through one.
    NodePtr parseUnary() {
        if (isOp("-") || isOp("+")) {
            bool minus = tok_.text == "-";
            advance();
            NodePtr a = parseUnary();
            expectType(*a, Type::Num, minus ? "unary -" : "unary +");
            if (!minus) {
                return a;
            }
            NodePtr n = make(Op::Neg, Type::Num, 8);
            n->kids.push_back(std::move(a));
            return n;
        }
        return parsePrimary();
    }

    NodePtr parsePrimary() {
        // A copy, since advance() overwrites tok_ while the token's text and value are still
        // needed.
        Token t = tok_;
        switch (t.kind) {
            case Tok::Number: {
                advance();
                NodePtr n = make(Op::Const, Type::Num, 8);
                n->value.type = Type::Num;
                n->value.num = t.num;
                return n;
            }
            case Tok::String: {
                advance();
                // The stored text is cut to the clamped width, so a constant never holds more than
                // its node's width. An empty text gets width 0, which is fine as an operand such
                // as in NAME = ''.
                NodePtr n = make(Op::Const, Type::Char, clampWidth(double(t.text.size())));
                n->value.type = Type::Char;
                n->value.text = t.text.substr(0, n->width);
                return n;
            }
            case Tok::Logical: {
                advance();
                NodePtr n = make(Op::Const, Type::Log, 1);
                n->value.type = Type::Log;
                n->value.log = t.log;
                return n;
            }
            // Starts again at the loosest level and returns the inner node itself; the grouping is
            // carried by the shape of the tree.
            case Tok::LParen: {
                advance();
                NodePtr n = parseOr();
                if (tok_.kind != Tok::RParen) {
                    fail("')' expected");
                }
                advance();
                return n;
            }
            case Tok::Name:
                advance();
                // The parenthesis alone decides: DATE() is the function and DATE a field, so a
                // field may have the same name as a function.
                if (tok_.kind == Tok::LParen) {
                    return parseCall(t);
                }
                if (isOp("->")) {
                    // alias->FIELD: only the table's own fields exist here
                    advance();
                    if (tok_.kind != Tok::Name) {
                        fail("field name expected after ->");
                    }
                    // The alias is discarded and the name after the arrow takes its place, so
                    // messages about an unknown field point at the field name.
                    t = tok_;
                    advance();
                }
                return fieldNode(t);
            default:
                fail("value expected, found '" + spell(t) + "'");
        }
    }

    // Needs the full name, unlike functions. The token is upper-cased and the comparison is exact,
    // so the names in the field list must be upper case too. The FieldRef is copied into the node,
    // so the list is not needed after compiling.
    NodePtr fieldNode(const Token& t) {
        for (const FieldRef& f : fields_) {
            if (f.name == t.text) {
                Type type = Type::Char;
                unsigned width = f.len;
                switch (f.type) {
                    case 'N':
                    case 'F':
                        type = Type::Num;
                        break;
                    case 'L':
                        type = Type::Log;
                        width = 1;
                        break;
                    case 'D':
                        type = Type::Date;
                        width = 8;
                        break;
                    case 'M':
                        throw ParseError{"memo field " + f.name +
                                         " cannot be used in an expression"};
                    default:
                        break;
                }
                // A numeric field keeps its length in the record as node width, while calculated
                // numbers use 8. The key is 8 bytes in both cases, which is why Expression::width
                // goes by type for numbers.
                NodePtr n = make(Op::Field, type, type == Type::Num ? f.len : width);
                n->field = f;
                return n;
            }
        }
        throw ParseError{"unknown field '" + t.text + "' at " + std::to_string(t.pos)};
    }

    // Entered with tok_ on the opening parenthesis. The name is looked up before any argument is
    // parsed, so an unknown function is reported ahead of errors inside its arguments.
    NodePtr parseCall(const Token& nameTok) {
        const FnInfo* info = findFunction(nameTok.text);
        if (!info) {
            throw ParseError{"unknown function '" + nameTok.text + "' at " +
                             std::to_string(nameTok.pos)};
        }
        advance();  // (
        // Type and width are placeholders until typeCall sets them, which it does for each
        // function in the table.
        NodePtr n = make(Op::Call, Type::Char, 1);
        n->fn = info->fn;
        // Skipped for an empty list such as RECNO(). After a comma another value is required, so
        // "LEFT(A,)" fails in parsePrimary with a message about ')'.
        if (tok_.kind != Tok::RParen) {
            for (;;) {
                n->kids.push_back(parseOr());
                if (tok_.kind == Tok::Comma) {
                    advance();
                    continue;
                }
                break;
            }
        }
        if (tok_.kind != Tok::RParen) {
            fail("')' expected");
        }
        advance();
        int argc = static_cast<int>(n->kids.size());
        // Must come before typeCall, which indexes the arguments without testing how many there
        // are.
        if (argc < info->minArgs || argc > info->maxArgs) {
            throw ParseError{
                std::string(info->name) + " takes " + std::to_string(info->minArgs) +
                (info->minArgs == info->maxArgs ? "" : " to " + std::to_string(info->maxArgs)) +
                " argument(s), not " + std::to_string(argc) + " (at " +
                std::to_string(nameTok.pos) + ")"};
        }
        typeCall(*n, info->name);
        return n;
    }

    // Checks argument i, counted from 0, and reports it counted from 1. `fname` is the full name
    // from the table even when the source used a shortened one.
    void arg(const Node& n, size_t i, Type t, const char* fname) const {
        if (n.kids[i]->type != t) {
            throw ParseError{std::string(fname) + " argument " + std::to_string(i + 1) +
                             " must be " + typeName(t) + ", not " + typeName(n.kids[i]->type)};
        }
    }

    // Fixes the type and key width of a call from its arguments before any record is seen. Where
    // the real length depends on the record, the width is an upper limit, and appendKey fills the
    // difference with blanks. evalCall relies on the types checked here.
    void typeCall(Node& n, const char* name) const {
        auto set = [&](Type t, unsigned w) {
            n.type = t;
            n.width = w;
        };
        double c = 0;
        switch (n.fn) {
            case Fn::Upper:
            case Fn::Lower:
            case Fn::Trim:
            case Fn::Ltrim:
            case Fn::Alltrim:
                // These functions can shorten a text but not lengthen it, so the argument's width
                // remains the limit.
                arg(n, 0, Type::Char, name);
                set(Type::Char, n.kids[0]->width);
                break;
            case Fn::Str: {
                arg(n, 0, Type::Num, name);
                // The length when STR has just one argument. Given explicitly, it must be a
                // literal because the key width cannot vary by record; anything below 1, even 0.5,
                // is refused as the clamp makes it 0.
                unsigned len = 10;
                for (size_t i = 1; i < n.kids.size(); ++i) {
                    arg(n, i, Type::Num, name);
                }
                if (n.kids.size() > 1) {
                    if (!constNumber(*n.kids[1], c)) {
                        throw ParseError{"STR length must be a number literal"};
                    }
                    len = clampWidth(c);
                    if (len == 0) {
                        throw ParseError{"STR length must be 1 or more"};
                    }
                }
                if (n.kids.size() > 2 && !constNumber(*n.kids[2], c)) {
                    throw ParseError{"STR decimals must be a number literal"};
                }
                set(Type::Char, len);
                break;
            }
            case Fn::Substr: {
                arg(n, 0, Type::Char, name);
                arg(n, 1, Type::Num, name);
                unsigned w = n.kids[0]->width;
                double start = 1;
                // A literal start narrows the width: from a 20-wide field, start 5 leaves 20 - 5 +
                // 1 = 16, and a length of 3 then brings it to 3. Start 25 gives 0. The comparison
                // comes before the cast, so a huge start cannot overflow. With a computed start
                // the full width is kept.
                if (constNumber(*n.kids[1], start) && start >= 1) {
                    w = start > w ? 0 : w - static_cast<unsigned>(start) + 1;
                }
                if (n.kids.size() > 2) {
                    arg(n, 2, Type::Num, name);
                    if (constNumber(*n.kids[2], c)) {
                        w = std::min(w, clampWidth(c));
                    }
                }
                set(Type::Char, w);
                break;
            }
            case Fn::Left:
            case Fn::Right:
                arg(n, 0, Type::Char, name);
                arg(n, 1, Type::Num, name);
                set(Type::Char, constNumber(*n.kids[1], c)
                                    ? std::min(clampWidth(c), n.kids[0]->width)
                                    : n.kids[0]->width);
                break;
            case Fn::Dtos:
                arg(n, 0, Type::Date, name);
                set(Type::Char, 8);
                break;
            case Fn::Dtoc:
                arg(n, 0, Type::Date, name);
                set(Type::Char, 8);
                break;
            case Fn::Ctod:
                arg(n, 0, Type::Char, name);
                set(Type::Date, 8);
                break;
            case Fn::Val:
                arg(n, 0, Type::Char, name);
                set(Type::Num, 8);
                break;
            case Fn::Iif:
                arg(n, 0, Type::Log, name);
                // Both branches must share a type because the node has a single one, and the wider
                // branch sets the width: IIF(X, 'YES', 'NO') is 3 wide and 'NO' gets one blank in
                // a key.
                if (n.kids[1]->type != n.kids[2]->type) {
                    throw ParseError{"IIF needs two values of one type, not " +
                                     std::string(typeName(n.kids[1]->type)) + " and " +
                                     typeName(n.kids[2]->type)};
                }
                set(n.kids[1]->type, std::max(n.kids[1]->width, n.kids[2]->width));
                break;
            case Fn::Recno:
                set(Type::Num, 8);
                break;
            case Fn::Deleted:
                set(Type::Log, 1);
                break;
            case Fn::Date:
                set(Type::Date, 8);
                break;
            case Fn::Len:
                arg(n, 0, Type::Char, name);
                set(Type::Num, 8);
                break;
            case Fn::At:
                arg(n, 0, Type::Char, name);
                arg(n, 1, Type::Char, name);
                set(Type::Num, 8);
                break;
            case Fn::Space:
                arg(n, 0, Type::Num, name);
                set(Type::Char, constNumber(*n.kids[0], c) ? clampWidth(c) : 255);
                break;
            // A literal count multiplies the width, so 3 copies of a 10-wide text need 30.
            // Otherwise the width is 255, the limit at which evalCall stops appending.
            case Fn::Replicate:
                arg(n, 0, Type::Char, name);
                arg(n, 1, Type::Num, name);
                set(Type::Char,
                    constNumber(*n.kids[1], c) ? clampWidth(c * n.kids[0]->width) : 255);
                break;
            case Fn::Year:
            case Fn::Month:
            case Fn::Day:
                arg(n, 0, Type::Date, name);
                set(Type::Num, 8);
                break;
            case Fn::Abs:
            case Fn::Int:
                arg(n, 0, Type::Num, name);
                set(Type::Num, 8);
                break;
        }
    }

    Lexer lex_;
    // A reference, so the caller's list has to outlive the parser, which exists just for the
    // duration of compile.
    const std::vector<FieldRef>& fields_;
    Token tok_;
};

}  // namespace

std::unique_ptr<Expression> Expression::compile(std::string_view source,
                                                const std::vector<FieldRef>& fields,
                                                std::string& error) {
    // Uses new directly because the constructor is private and make_unique could not reach it. If
    // parsing fails, the half-built object is freed on return.
    std::unique_ptr<Expression> e(new Expression());
    e->source_ = std::string(source);
    // The parser is created inside the try because its constructor already reads a token. Other
    // exceptions, such as running out of memory, pass through to the caller. `error` is not
    // touched on success.
    try {
        Parser p(source, fields);
        e->root_ = p.parseAll();
    } catch (const ParseError& pe) {
        error = "expression \"" + std::string(source) + "\": " + pe.text;
        return nullptr;
    }
    // Catches results with no room for any character, such as SPACE(0) or LEFT(NAME, 0), which
    // would give keys of zero bytes. The test applies to the whole expression, so an empty text
    // inside a larger one is still allowed.
    if (e->root_->type == Type::Char && e->root_->width == 0) {
        error = "expression \"" + std::string(source) + "\" has an empty result";
        return nullptr;
    }
    return e;
}

// Defined here because the header merely declares Node, and destroying the unique_ptr needs the
// complete type.
Expression::~Expression() = default;

Type Expression::type() const {
    return root_->type;
}

// Has to agree with the number of bytes appendKey writes for each type; a change to one needs the
// same change in the other.
unsigned Expression::width() const {
    switch (root_->type) {
        case Type::Char:
            return root_->width;
        case Type::Num:
        case Type::Date:
            return 8;
        case Type::Log:
            return 1;
    }
    return 1;
}

}  // namespace db::expr

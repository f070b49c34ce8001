#pragma once
// Compiled form of a dBase expression (private to the expression compiler): a tree of typed
// nodes, each with its fixed result width and a reusable result buffer.

#include <memory>
#include <vector>

#include "engine/expression.h"

namespace db::expr {

enum class Op {
    Field,
    Const,
    Neg,
    Add,  // numbers
    Sub,  // numbers
    Mul,
    Div,
    Pow,
    Concat,      // text + text
    ConcatMove,  // text - text: trailing blanks of the left part move to the end
    DateAdd,     // date + number (either order)
    DateSub,     // date - number
    DateDiff,    // date - date -> days
    Eq,          // = : with texts, the right text is a prefix of the left (SET EXACT OFF)
    EqExact,     // ==
    Ne,          // <> # !=
    Lt,
    Le,
    Gt,
    Ge,
    Contains,  // a $ b: a occurs in b
    And,
    Or,
    Not,
    Call,
};

enum class Fn {
    Upper,
    Lower,
    Trim,
    Ltrim,
    Alltrim,
    Str,
    Substr,
    Left,
    Right,
    Dtos,
    Dtoc,
    Ctod,
    Val,
    Iif,
    Recno,
    Deleted,
    Date,
    Len,
    At,
    Space,
    Year,
    Month,
    Day,
    Abs,
    Int,
    Replicate,
};

struct Node {
    Op op = Op::Const;
    Fn fn = Fn::Upper;
    Type type = Type::Log;
    unsigned width = 1;
    FieldRef field{};
    std::vector<std::unique_ptr<Node>> kids;
    mutable Value value;  // result buffer; for Const the constant itself
};

/// Evaluates `n` against `r`; the result lives in n.value (or a child's buffer).
const Value& evalNode(const Node& n, const Record& r);

/// CCYYMMDD of a Julian day number (DATE4LONG's inverse); blanks outside years 1..9999.
void dateOfJulian(long julian, std::string& out);

}  // namespace db::expr

#pragma once
// dBase expressions: compiled once from their text against a table's field layout, then
// evaluated per record (index keys, FOR filters, queries, sort keys).
//
// Types: character, numeric (double), logical and date (kept as a CCYYMMDD text, blanks for
// an empty date). The value of a character expression used as a key is padded with blanks
// (or cut) to the expression's width, which is fixed at compile time from the types and
// widths of its parts, as dBase does (TRIM(LNAME) is as wide as LNAME).
//
// An Expression is not thread-safe: evaluation reuses per-node buffers so that evaluating
// a key allocates nothing once warmed up.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db::expr {

enum class Type { Char, Num, Log, Date };

/// One field of the record layout an expression is compiled against.
struct FieldRef {
    std::string name;  // upper case
    char type;         // 'C','N','F','L','D','M' (others are read as character)
    unsigned offset;   // offset in the record buffer (byte 0 is the deleted flag)
    unsigned len;
    unsigned dec;
};

/// What an evaluation reads: the record bytes (deleted flag first) and its number.
struct Record {
    const char* bytes;
    long recno;
};

/// A computed value. For Char and Date the text is in `text` (Date: 8 characters).
struct Value {
    Type type = Type::Log;
    std::string text;
    double num = 0;
    bool log = false;
};

struct Node;

class Expression {
  public:
    /// Compiles `source`. Returns null and sets `error` to a readable text when the text is
    /// not an expression we can evaluate (unknown name, wrong argument types, bad syntax).
    static std::unique_ptr<Expression> compile(std::string_view source,
                                               const std::vector<FieldRef>& fields,
                                               std::string& error);
    ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    Type type() const;
    /// Width of the result as a key: character length for Char, 8 for Date and Num keys, 1 Log.
    unsigned width() const;
    const std::string& source() const { return source_; }

    /// Evaluates against one record. The reference stays valid until the next evaluation.
    const Value& evaluate(const Record& r) const;
    /// Evaluates a logical expression (non-logical results count as false).
    bool isTrue(const Record& r) const;
    /// Evaluates and appends the key bytes (exactly width() bytes) to `out`. Char keys are
    /// blank-padded; Num and Date keys are encoded so that byte order is value order.
    void appendKey(const Record& r, std::string& out) const;

  private:
    Expression() = default;
    std::string source_;
    std::unique_ptr<Node> root_;
};

/// Key bytes of a number / a CCYYMMDD date in the order-preserving encoding appendKey uses.
void encodeNumberKey(double v, char out[8]);

}  // namespace db::expr

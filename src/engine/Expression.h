#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "data/Decimal.h"
#include "data/Value.h"

// The expressions of a text object, written in square brackets:
//   SqlZAKAZ."FKOLVO"          a field of the report's data source
//   nakl                       a report variable, asked of the value callback
//   PAGE  PAGES  LINE          page number, page count, number of the master row
//   CONTINUED                  1 in a group header printed again on the next page, else 0
//   12,5  'text'               literals
//   + - * / ( )                arithmetic on numbers
//   SUM(x)  COUNT()            over the master rows of the band's scope
//   FORMAT(x, '# ##0.00')      a number in a format
//   WORDS(x)                   an amount of money in Russian words
//   NUMWORDS(x)                a whole number in Russian words
//   IF(c, a, b)                a when c is a number other than 0 or a text not empty, else b

// What one expression may hold; compiling refuses more. Evaluation recurses no deeper than the
// nesting, as a run of + and - (or * and /) is one step of it.
constexpr qsizetype kMaxExpressionLength = 1000;  // characters
constexpr int kMaxExpressionNesting = 32;  // brackets, minus signs and calls, one inside another

// A value met while evaluating: nothing, an exact number or a text.
using Cell = std::variant<std::monostate, Decimal, QString>;

Cell toCell(const Value& v);
// The number a value stands for: nothing and an empty text are 0; ReportError for other text.
Decimal toNumber(const Cell& c);
// Display text: numbers in `format` when given (else "0.###"), numeric texts too.
QString cellText(const Cell& c, const QString& format = {});

struct Node;

// What evaluation asks of the report being prepared.
class EvalContext {
  public:
    virtual ~EvalContext() = default;
    virtual Value field(int column) = 0;
    virtual Value variable(const QString& name) = 0;
    virtual int page() = 0;
    virtual int pages() = 0;
    virtual int line() = 0;
    // Whether the band is a group header printed again on a page its group runs on to.
    virtual bool continued() = 0;
    // Over the master rows of the current scope.
    virtual Decimal sum(const Node& argument) = 0;
    virtual int count() = 0;
};

// Finds the column of a data source field; -1 when the source has none. Given no resolver,
// compiling checks the syntax only.
using FieldResolver = std::function<int(const QString& source, const QString& field)>;

// ReportError for a value that is not a number where one is needed or a result outside the
// decimal's range.
Cell evaluate(const Node& node, EvalContext& context);

// A text object's content: literal text and expressions.
class CompiledText {
  public:
    CompiledText();
    CompiledText(CompiledText&&) noexcept;
    CompiledText& operator=(CompiledText&&) noexcept;
    ~CompiledText();

    // ReportError with the reason for a malformed text, an expression too long or too deeply
    // nested, an unknown function or a field that the resolver does not know.
    static CompiledText compile(const QString& text, const FieldResolver& resolver = {});
    QString evaluate(EvalContext& context, const QString& format) const;
    bool hasExpressions() const;

  private:
    struct Piece;
    std::vector<Piece> pieces_;
};

// One expression without brackets (a group's field).
std::shared_ptr<const Node> compileExpression(const QString& source,
                                              const FieldResolver& resolver = {});

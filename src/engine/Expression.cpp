/*
 * Compiles report expressions into trees of Node and evaluates them against an EvalContext. Parser
 * reads one expression by recursive descent and fails with ReportError on bad syntax, too long a
 * source, too deep nesting, unknown fields or functions, wrong argument counts, bad number formats
 * or SUM inside SUM. Fields are turned into column numbers once, at compile time, through the
 * resolver. eval walks the tree and produces a Cell; evaluate turns a DecimalOverflow into a
 * ReportError. CompiledText splits a text into literal pieces and bracketed expressions, and fills
 * each expression in with cellText when it is evaluated.
 */
#include "engine/Expression.h"

#include "engine/NumberText.h"
#include "engine/ReportError.h"

// Which members a node uses depends on op: number for Number; text for Text, Variable and Format;
// column for Field; args for operands; steps for Chain.
struct Node {
    enum class Op {
        Number,
        Text,
        Field,
        Variable,
        Page,
        Pages,
        Line,
        Continued,
        Neg,
        Chain,  // args[0], then each further arg applied by its step in turn
        Add,
        Sub,
        Mul,
        Div,
        Sum,
        Count,
        Format,
        Words,
        NumWords,
        If,
    };
    Op op = Op::Number;
    Decimal number;
    QString text;  // a text literal, a variable's name or a format
    // Stays -1 when the expression was compiled without a resolver; otherwise it is the resolver's
    // non-negative column index.
    int column = -1;
    std::vector<std::unique_ptr<Node>> args;
    // Always one entry fewer than args. For example, "a-b*2" becomes a chain with args [a,
    // chain(b, 2; steps [Mul])] and steps [Sub].
    std::vector<Op> steps;  // Chain: Add, Sub, Mul or Div for args[1], args[2], ...
};

namespace {

using Op = Node::Op;

std::unique_ptr<Node> makeNode(Op op, std::vector<std::unique_ptr<Node>> args = {}) {
    auto n = std::make_unique<Node>();
    n->op = op;
    n->args = std::move(args);
    return n;
}

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Recursive descent over one expression:
//   expr := term (('+' | '-') term)*     term := unary (('*' | '/') unary)*
//   unary := '-' unary | primary
//   primary := number | 'text' | '(' expr ')' | source."field" | name | name '(' args ')'
// A run of operators of one level becomes one chain node, so the tree is only as deep as the
// nesting of brackets, minus signs and calls, which is bounded like the length.
class Parser {
  public:
    // The resolver is held by reference, so a parser has to be used within the call that receives
    // the resolver, as compile and compileExpression do.
    Parser(const QString& source, const FieldResolver& resolver)
        : s_(source), resolver_(resolver) {}

    // The length is checked before parsing. Whatever is left after the expression, other than
    // spaces, is an error: "1 2" reads 1 and then fails on "2".
    std::unique_ptr<Node> parse() {
        if (s_.size() > kMaxExpressionLength)
            fail(QStringLiteral("выражение длиннее %1 знаков").arg(kMaxExpressionLength));
        auto node = expr();
        skipSpace();
        if (i_ < s_.size()) fail(QStringLiteral("лишний текст «%1»").arg(s_.mid(i_)));
        return node;
    }

  private:
    // Shows at most 80 characters of the source, followed by an ellipsis, and always throws.
    [[noreturn]] void fail(const QString& why) const {
        constexpr qsizetype kShown = 80;
        const QString shown = s_.size() > kShown ? s_.left(kShown) + QStringLiteral("…") : s_;
        throw ReportError(QStringLiteral("Ошибка в выражении [%1]: %2").arg(shown, why));
    }

    // One level of nesting while it lives.
    class Nested {
      public:
        // Each live Nested counts one level. Brackets, minus signs and calls open one, so "--5"
        // takes two levels.
        explicit Nested(Parser& p) : p_(p) {
            if (++p_.depth_ > kMaxExpressionNesting)
                p_.fail(QStringLiteral("вложенность глубже %1 уровней").arg(kMaxExpressionNesting));
        }
        ~Nested() { --p_.depth_; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

      private:
        Parser& p_;
    };

    void skipSpace() {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    }

    // Skips spaces first, so signs and brackets may stand between spaces. On a mismatch, i_ is
    // left after those spaces.
    bool eat(QChar c) {
        skipSpace();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    void expect(QChar c) {
        if (!eat(c)) fail(QStringLiteral("ожидается «%1»").arg(c));
    }

    struct Operator {
        QChar sign;
        Op op;
    };

    // Operands joined by the operators of one level, left to right; a lone operand as it is.
    template <size_t N, typename Operand>
    std::unique_ptr<Node> chain(const Operator (&operators)[N], Operand operand) {
        // Worked example "1-2+3": first is 1; '-' creates the chain with args [1, 2] and steps
        // [Sub]; '+' then adds 3 and Add. Evaluated left to right, that gives 2. A lone operand is
        // returned without a chain around it.
        auto first = operand();
        std::unique_ptr<Node> chain;
        for (;;) {
            const Operator* found = nullptr;
            for (const Operator& o : operators)
                if (!found && eat(o.sign)) found = &o;
            if (!found) return chain ? std::move(chain) : std::move(first);
            if (!chain) {
                chain = makeNode(Op::Chain);
                chain->args.push_back(std::move(first));
            }
            chain->steps.push_back(found->op);
            chain->args.push_back(operand());
        }
    }

    std::unique_ptr<Node> expr() {
        static const Operator additive[] = {{QLatin1Char('+'), Op::Add},
                                            {QLatin1Char('-'), Op::Sub}};
        return chain(additive, [this] { return term(); });
    }

    std::unique_ptr<Node> term() {
        static const Operator multiplicative[] = {{QLatin1Char('*'), Op::Mul},
                                                  {QLatin1Char('/'), Op::Div}};
        return chain(multiplicative, [this] { return unary(); });
    }

    std::unique_ptr<Node> unary() {
        if (!eat(QLatin1Char('-'))) return primary();
        const Nested nested(*this);
        std::vector<std::unique_ptr<Node>> args;
        args.push_back(unary());
        return makeNode(Op::Neg, std::move(args));
    }

    // Called after the opening quote. A doubled quote stands for one quote character, so 'it''s'
    // gives it's. Reaching the end of the source fails.
    QString quoted(QChar quote) {
        QString text;
        for (;;) {
            if (i_ >= s_.size()) fail(QStringLiteral("нет закрывающей кавычки"));
            const QChar c = s_[i_++];
            if (c != quote) {
                text += c;
            } else if (i_ < s_.size() && s_[i_] == quote) {
                text += c;
                ++i_;
            } else {
                return text;
            }
        }
    }

    // Chooses by the first character that is not a space. Text literals use single quotes; double
    // quotes occur only in a field reference, after source and a dot.
    std::unique_ptr<Node> primary() {
        skipSpace();
        if (i_ >= s_.size()) fail(QStringLiteral("выражение оборвано"));
        const QChar c = s_[i_];
        if (c.isDigit()) return number();
        if (c == QLatin1Char('\'')) {
            ++i_;
            auto n = makeNode(Op::Text);
            n->text = quoted(c);
            return n;
        }
        if (c == QLatin1Char('(')) {
            ++i_;
            const Nested nested(*this);
            auto n = expr();
            expect(QLatin1Char(')'));
            return n;
        }
        if (isNameStart(c)) return named();
        fail(QStringLiteral("неожиданный знак «%1»").arg(c));
    }

    // No sign is read here, since a minus is handled by unary. The whole run of digits and dots
    // goes to Decimal::parse, and an empty result fails.
    std::unique_ptr<Node> number() {
        const qsizetype start = i_;
        while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == QLatin1Char('.'))) ++i_;
        const auto value = Decimal::parse(s_.mid(start, i_ - start));
        if (!value) fail(QStringLiteral("неверное число «%1»").arg(s_.mid(start, i_ - start)));
        auto n = makeNode(Op::Number);
        n->number = *value;
        return n;
    }

    // After a name, a dot followed directly by a double quote starts a field reference, and '('
    // starts a call. PAGE, PAGES, LINE and CONTINUED must match in exactly that case, while
    // function names are upper-cased in call. Any other name is a variable.
    std::unique_ptr<Node> named() {
        const qsizetype start = i_;
        while (i_ < s_.size() && isNameChar(s_[i_])) ++i_;
        const QString name = s_.mid(start, i_ - start);
        skipSpace();
        if (i_ + 1 < s_.size() && s_[i_] == QLatin1Char('.') && s_[i_ + 1] == QLatin1Char('"')) {
            i_ += 2;
            return field(name, quoted(QLatin1Char('"')));
        }
        if (eat(QLatin1Char('('))) return call(name);
        if (name == QLatin1String("PAGE")) return makeNode(Op::Page);
        if (name == QLatin1String("PAGES")) return makeNode(Op::Pages);
        if (name == QLatin1String("LINE")) return makeNode(Op::Line);
        if (name == QLatin1String("CONTINUED")) return makeNode(Op::Continued);
        auto n = makeNode(Op::Variable);
        n->text = name;
        return n;
    }

    // With no resolver, the field is not looked up and column stays -1.
    std::unique_ptr<Node> field(const QString& source, const QString& name) {
        auto n = makeNode(Op::Field);
        if (resolver_) {
            n->column = resolver_(source, name);
            if (n->column < 0)
                fail(QStringLiteral("нет поля %1.\"%2\" в данных отчёта").arg(source, name));
        }
        return n;
    }

    // aggregating_ stays set while SUM's arguments are read, so a SUM at any depth inside them
    // fails. Arguments are read before the name is looked up, so an unknown function is reported
    // after its arguments parse. Empty brackets give zero arguments, as COUNT() needs.
    std::unique_ptr<Node> call(const QString& name) {
        const QString upper = name.toUpper();
        const bool sum = upper == QLatin1String("SUM");
        if (sum && aggregating_) fail(QStringLiteral("SUM внутри SUM"));
        aggregating_ = aggregating_ || sum;
        const Nested nested(*this);
        std::vector<std::unique_ptr<Node>> args;
        if (!eat(QLatin1Char(')'))) {
            do {
                args.push_back(expr());
            } while (eat(QLatin1Char(',')));
            expect(QLatin1Char(')'));
        }
        if (sum) aggregating_ = false;
        struct Function {
            const char* name;
            Op op;
            size_t arity;
        };
        static const Function functions[] = {{"SUM", Op::Sum, 1},           {"COUNT", Op::Count, 0},
                                             {"FORMAT", Op::Format, 2},     {"WORDS", Op::Words, 1},
                                             {"NUMWORDS", Op::NumWords, 1}, {"IF", Op::If, 3}};
        for (const Function& f : functions) {
            if (upper != QLatin1String(f.name)) continue;
            if (args.size() != f.arity)
                fail(QStringLiteral("%1 принимает аргументов: %2").arg(upper).arg(f.arity));
            auto n = makeNode(f.op, std::move(args));
            // The format must be a text literal that isNumberFormat accepts. It moves into text
            // and the argument is dropped, so a Format node keeps one argument.
            if (f.op == Op::Format) {
                if (n->args[1]->op != Op::Text || !isNumberFormat(n->args[1]->text))
                    fail(QStringLiteral("неверный формат числа"));
                n->text = n->args[1]->text;
                n->args.pop_back();
            }
            return n;
        }
        fail(QStringLiteral("неизвестная функция %1").arg(name));
    }

    QString s_;
    qsizetype i_ = 0;
    const FieldResolver& resolver_;
    bool aggregating_ = false;
    int depth_ = 0;
};

}  // namespace

// Integers become Decimal. Kinds of Value other than integer, decimal and text become an empty
// cell.
Cell toCell(const Value& v) {
    if (const qint64* i = v.integer()) return Decimal::fromInt(*i);
    if (const Decimal* d = v.decimal()) return *d;
    if (const QString* t = v.text()) return *t;
    return {};
}

// An empty cell and blank text give a default Decimal. Text that Decimal::parse refuses throws a
// ReportError, so 'x'+1 fails while '5'+1 gives 6.
Decimal toNumber(const Cell& c) {
    if (const Decimal* d = std::get_if<Decimal>(&c)) return *d;
    if (const QString* t = std::get_if<QString>(&c)) {
        const QString trimmed = t->trimmed();
        if (trimmed.isEmpty()) return {};
        if (const auto d = Decimal::parse(trimmed)) return *d;
        throw ReportError(QStringLiteral("«%1» не число").arg(*t));
    }
    return {};
}

// With a format, numbers and text that parses as a number are formatted; other text is shown as it
// is, and an empty cell gives an empty string.
QString cellText(const Cell& c, const QString& format) {
    if (const Decimal* d = std::get_if<Decimal>(&c))
        return format.isEmpty() ? d->toString() : formatNumber(*d, format);
    if (const QString* t = std::get_if<QString>(&c)) {
        if (!format.isEmpty())
            if (const auto d = Decimal::parse(t->trimmed())) return formatNumber(*d, format);
        return *t;
    }
    return {};
}

namespace {

// One step of a chain; a division by zero gives nothing, which counts as 0 further on.
Cell applied(Op op, Decimal a, Decimal b) {
    // Chain steps hold only Add, Sub, Mul or Div, so only Div reaches the division below.
    switch (op) {
        case Op::Add:
            return a + b;
        case Op::Sub:
            return a - b;
        case Op::Mul:
            return multiply(a, b);
        default:
            break;
    }
    // When divide gives no result, the cell is empty, and the next step reads it through toNumber
    // as the default Decimal.
    const auto q = divide(a, b);
    return q ? Cell(*q) : Cell();
}

// A condition: a number other than 0, a text with more than blanks.
bool isTrue(const Cell& c) {
    if (const Decimal* d = std::get_if<Decimal>(&c)) return d->units() != 0;
    if (const QString* t = std::get_if<QString>(&c)) return !t->trimmed().isEmpty();
    return false;
}

// Recursion follows the tree, whose depth the parser bounds. In a chain each step converts the
// running value with toNumber, so a text operand must parse as a number.
Cell eval(const Node& n, EvalContext& context) {
    const auto arg = [&](size_t i) { return eval(*n.args[i], context); };
    const auto num = [&](size_t i) { return toNumber(arg(i)); };
    switch (n.op) {
        case Op::Number:
            return n.number;
        case Op::Text:
            return n.text;
        case Op::Field:
            return toCell(context.field(n.column));
        case Op::Variable:
            return toCell(context.variable(n.text));
        case Op::Page:
            return Decimal::fromInt(context.page());
        case Op::Pages:
            return Decimal::fromInt(context.pages());
        case Op::Line:
            return Decimal::fromInt(context.line());
        case Op::Continued:
            return Decimal::fromInt(context.continued() ? 1 : 0);
        case Op::Neg:
            return -num(0);
        case Op::Chain: {
            Cell value = arg(0);
            for (size_t i = 0; i < n.steps.size(); ++i)
                value = applied(n.steps[i], toNumber(value), num(i + 1));
            return value;
        }
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
            break;  // steps of a chain
        case Op::Sum:
            // The summed expression is handed to the context unevaluated.
            return context.sum(*n.args[0]);
        case Op::Count:
            return Decimal::fromInt(context.count());
        // An empty value or blank text gives an empty cell rather than a formatted number.
        case Op::Format: {
            const Cell value = arg(0);
            if (std::holds_alternative<std::monostate>(value)) return {};
            if (const QString* t = std::get_if<QString>(&value); t && t->trimmed().isEmpty())
                return {};
            return formatNumber(toNumber(value), n.text);
        }
        case Op::Words:
            return amountInWords(num(0));
        case Op::NumWords:
            return wholeInWords(num(0));
        case Op::If:
            // Only the chosen branch is evaluated.
            return arg(isTrue(arg(0)) ? 1 : 2);
    }
    // Reached only by an Add, Sub, Mul or Div node standing alone, which the parser never builds.
    return {};
}

}  // namespace

// A DecimalOverflow raised by the arithmetic becomes a ReportError carrying its message; a
// ReportError from toNumber passes through as it is.
Cell evaluate(const Node& node, EvalContext& context) {
    try {
        return eval(node, context);
    } catch (const DecimalOverflow& e) {
        throw ReportError(QString::fromStdString(e.what()));
    }
}

// A literal piece has a null expr; an expression piece has an empty literal.
struct CompiledText::Piece {
    QString literal;
    std::unique_ptr<Node> expr;
};

CompiledText::CompiledText() = default;
CompiledText::CompiledText(CompiledText&&) noexcept = default;
CompiledText& CompiledText::operator=(CompiledText&&) noexcept = default;
CompiledText::~CompiledText() = default;

// "Page [PAGE] of [PAGES]" gives the literal "Page ", the expression PAGE, the literal " of " and
// the expression PAGES. A ']' outside brackets stays literal, and a '[' always opens an
// expression.
CompiledText CompiledText::compile(const QString& text, const FieldResolver& resolver) {
    CompiledText out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out.pieces_.push_back({text.mid(i), nullptr});
            break;
        }
        if (open > i) out.pieces_.push_back({text.mid(i, open - i), nullptr});
        // The closing bracket outside quotes ends the expression.
        qsizetype close = open + 1;
        QChar quote;
        for (; close < text.size(); ++close) {
            const QChar c = text[close];
            // A doubled quote inside an expression closes and reopens the quote, which keeps the
            // scan in step with quoted.
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char(']')) {
                break;
            }
        }
        // The error shows up to 40 characters starting at the unclosed '['.
        if (close >= text.size())
            throw ReportError(
                QStringLiteral("Нет закрывающей скобки ] после «%1»").arg(text.mid(open, 40)));
        // Each bracketed expression is parsed on its own, so a '[' inside one is refused as an
        // unexpected sign.
        out.pieces_.push_back({{}, Parser(text.mid(open + 1, close - open - 1), resolver).parse()});
        i = close + 1;
    }
    return out;
}

// The format applies to expression results only; literals are copied as they stand.
QString CompiledText::evaluate(EvalContext& context, const QString& format) const {
    QString out;
    for (const Piece& p : pieces_)
        out += p.expr ? cellText(::evaluate(*p.expr, context), format) : p.literal;
    return out;
}

bool CompiledText::hasExpressions() const {
    for (const Piece& p : pieces_)
        if (p.expr) return true;
    return false;
}

std::shared_ptr<const Node> compileExpression(const QString& source,
                                              const FieldResolver& resolver) {
    // The unique_ptr from parse becomes the shared_ptr the caller gets.
    return Parser(source, resolver).parse();
}

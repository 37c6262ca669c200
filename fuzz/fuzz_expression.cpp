// The expression compiler and evaluator, which read the texts of templates, the group
// expressions and what the designer's editors take: any text, as a text object's content and as
// a bare expression, is either refused with ReportError or compiles; a compiled one evaluates
// to the same text every time or fails with ReportError, and never runs out of stack.
#include <cstdint>

#include "Check.h"
#include "engine/Expression.h"
#include "engine/ReportError.h"

namespace {

// Three rows of one field and a few variables, numbers from the edges of the decimal's range.
class Rows final : public EvalContext {
  public:
    Value field(int) override {
        static const Value values[] = {Value(Decimal::fromUnits(INT64_MAX)), Value(qint64(-7)),
                                       Value(QStringLiteral("12,5"))};
        return values[row_];
    }
    Value variable(const QString& name) override {
        if (name == QLatin1String("nakl")) return qint64(999999999999999);
        if (name == QLatin1String("fdatezak")) return QStringLiteral("05.03.2024");
        return {};
    }
    int page() override { return 2; }
    int pages() override { return 3; }
    int line() override { return row_ + 1; }
    bool continued() override { return row_ == 1; }
    Decimal sum(const Node& argument) override {
        Decimal total;
        for (row_ = 0; row_ < kRows; ++row_) total = total + toNumber(evaluate(argument, *this));
        row_ = 0;
        return total;
    }
    int count() override { return kRows; }

  private:
    static constexpr int kRows = 3;
    int row_ = 0;
};

// The text made, or nothing when evaluation refused; any other exception ends the run.
std::optional<QString> made(const CompiledText& text) {
    Rows rows;
    try {
        return text.evaluate(rows, {});
    } catch (const ReportError&) {
        return std::nullopt;
    }
}

const FieldResolver kOneField = [](const QString&, const QString&) { return 0; };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const CompiledText text = CompiledText::compile(input, kOneField);
        FUZZ_CHECK(text.hasExpressions() || made(text) == input);
        FUZZ_CHECK(made(text) == made(text));
    } catch (const ReportError&) {
    }
    try {
        const auto node = compileExpression(input, kOneField);
        Rows rows;
        try {
            evaluate(*node, rows);
        } catch (const ReportError&) {
        }
        FUZZ_CHECK(input.size() <= kMaxExpressionLength);
    } catch (const ReportError&) {
    }
    return 0;
}

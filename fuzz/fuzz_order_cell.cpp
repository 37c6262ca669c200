// The text of an order grid cell as the order write reads it: quantity and returns.
#include <cstdint>

#include "Check.h"
#include "data/Trim.h"
#include "orders/OrderCell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString cell = trimText(text);
    const std::optional<OrderCellParts> parts = splitOrderCell(text);
    if (!parts) {
        FUZZ_CHECK(cell.isEmpty());
        return 0;
    }
    FUZZ_CHECK(parts->emptied == (cell == QLatin1String("X")));
    // The parts are the cell split at its first dash.
    FUZZ_CHECK(!parts->quantity.contains(QLatin1Char('-')));
    if (cell.contains(QLatin1Char('-')))
        FUZZ_CHECK(parts->quantity + QLatin1Char('-') + parts->returns == cell);
    else
        FUZZ_CHECK(parts->quantity == cell && parts->returns == QLatin1String("0"));

    // The quantity is a number, zero for nothing or "X", or nothing when it is no number.
    const QString quantity = trimText(parts->quantity);
    const std::optional<Decimal> number = quantityNumber(parts->quantity);
    if (quantity.isEmpty() || quantity == QLatin1String("X"))
        FUZZ_CHECK(number == Decimal());
    else
        FUZZ_CHECK(number == Decimal::parse(quantity));

    // The returns are NULL, a number, or the typed text with points for commas.
    const Value returns = returnsValue(parts->returns);
    const QString trimmedReturns = trimText(parts->returns);
    if (trimmedReturns.isEmpty())
        FUZZ_CHECK(returns.isNull());
    else if (const auto number = Decimal::parse(trimmedReturns))
        FUZZ_CHECK(returns == Value(*number));
    else
        FUZZ_CHECK(returns.text() && !returns.text()->contains(QLatin1Char(',')) &&
                   returns.text()->size() == parts->returns.size());
    return 0;
}

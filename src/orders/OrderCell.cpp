/*
 * Splits an order grid cell's text at its first dash into quantity and returns parts and turns
 * each into a value. The mark "X", which the grid's edit handler writes into a cell left empty, is
 * flagged as emptied and read as a quantity of zero.
 */
#include "orders/OrderCell.h"

#include "data/Trim.h"

namespace {

const QString kEmptied = QStringLiteral("X");  // a cell the operator emptied

}  // namespace

std::optional<OrderCellParts> splitOrderCell(const QString& text) {
    const QString cell = trimText(text);
    if (cell.isEmpty()) return std::nullopt;
    const qsizetype dash = cell.indexOf(QLatin1Char('-'));
    // Without a dash the whole cell is the quantity. For "X" the emptied flag is set.
    if (dash < 0) return OrderCellParts{cell, QStringLiteral("0"), cell == kEmptied};
    // Only the first dash splits, so "5-2-1" gives the quantity "5" and the returns "2-1". emptied
    // stays false.
    return OrderCellParts{cell.left(dash), cell.mid(dash + 1)};
}

std::optional<Decimal> quantityNumber(const QString& part) {
    const QString text = trimText(part);
    if (text.isEmpty() || text == kEmptied) return Decimal();
    // Text that does not parse as a decimal returns nothing, which the caller must treat as an
    // invalid quantity.
    return Decimal::parse(text);
}

Value returnsValue(const QString& part) {
    const QString text = trimText(part);
    if (text.isEmpty()) return {};
    if (const auto number = Decimal::parse(text)) return *number;
    // Unparsable returns are kept as text with commas turned to points; for example, "1,5кг"
    // becomes "1.5кг".
    return QString(part).replace(QLatin1Char(','), QLatin1Char('.'));
}

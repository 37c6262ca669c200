/*
 * Turns stored order values into text: quantityText gives the form that grid text is compared
 * with, and orderCellText gives the grid's quantity-returns cell.
 */
#include "orders/OrderText.h"

#include "data/Dataset.h"
#include "data/Trim.h"

QString quantityText(const Value& quantity) {
    if (const Decimal* d = quantity.decimal()) return d->toPlainString(QLatin1Char(','));
    return valueText(quantity);
}

QString orderCellText(const Value& quantity, const Value& returns) {
    const QString q = valueText(quantity);
    const QString r = valueText(returns);
    // Returns of "0" add nothing. Quantity 5 with returns 0 shows "5"; with returns 2 it shows
    // "5-2".
    return r == u"0" ? q : trimText(q + u'-' + r);
}

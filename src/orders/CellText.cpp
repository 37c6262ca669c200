/*
 * Builds the order grid's cell text from stored quantities and checks a cell text against the
 * grid's digit limits. orderCellText joins the quantity and the returns with a dash. cellTextFits
 * splits the text at dashes and the comma and counts digits with digitCount.
 */
#include "orders/CellText.h"

#include "data/Dataset.h"
#include "data/Trim.h"

namespace {

constexpr int kWholeDigits = 7;
constexpr int kDecimals = 4;

// Digits of a text, leading zeros not counted when `significant`.
int digitCount(QStringView text, bool significant) {
    int count = 0;
    for (QChar ch : text) {
        if (!ch.isDigit() || (significant && count == 0 && ch == u'0')) continue;
        ++count;
    }
    return count;
}

}  // namespace

QString quantityText(const Value& value) {
    if (const Decimal* d = value.decimal()) return d->toPlainString();
    return valueText(value);
}

QString orderCellText(const Value& quantity, const Value& returns) {
    const QString q = quantityText(quantity);
    const QString r = quantityText(returns);
    // Returns reading exactly "0" are dropped: 12 and 0 give "12", while 12 and 1,5 give "12-1,5"
    // before trimming.
    return r == u"0" ? q : trimText(q + u'-' + r);
}

bool cellTextFits(const QString& text) {
    // Every dash-separated piece must fit. "12345678" has 8 whole digits and fails, and so does
    // "1,23456" with 5 decimals. An empty text yields one empty piece, which fits.
    for (QStringView number : QStringView(text).split(u'-')) {
        const qsizetype comma = number.indexOf(u',');
        const QStringView whole = comma < 0 ? number : number.left(comma);
        const QStringView decimals = comma < 0 ? QStringView() : number.mid(comma + 1);
        if (digitCount(whole, true) > kWholeDigits || digitCount(decimals, false) > kDecimals)
            return false;
    }
    return true;
}

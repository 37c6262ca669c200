#include "reports/Totals.h"

namespace {

// A stored decimal in whole ten-thousandths.
QString units(const char* column) {
    return QStringLiteral("cast(round(%1 * 10000) as integer)").arg(QLatin1String(column));
}

// Whole units of 10^-places as decimal text with a comma, without trailing zeros.
QString decimalText(const QString& s, int places) {
    const QString scale = QLatin1Char('1') + QString(places, QLatin1Char('0'));
    const QString whole = QStringLiteral("abs(") + s + QStringLiteral(") / ") + scale;
    const QString fraction = QStringLiteral("abs(") + s + QStringLiteral(") % ") + scale;
    return QStringLiteral("rtrim(rtrim(printf('%s%d,%0") + QString::number(places) +
           QStringLiteral("d', case when ") + s + QStringLiteral(" < 0 then '-' else '' end, ") +
           whole + QStringLiteral(", ") + fraction + QStringLiteral("), '0'), ',')");
}

}  // namespace

QString totalsQuery(const QString& fromWhere, const QString& groupBy, const QString& orderBy) {
    const QString sums =
        QStringLiteral(
            "select %1, coalesce(sum(%2), 0) as k, coalesce(sum(%2 * %3), 0) as c, "
            "coalesce(sum(%4), 0) as r %5 group by %1")
            .arg(groupBy, units("FKOLVO"), units("FCENA"), units("fkolob"), fromWhere);
    // The money sum in hundred-millionths to kopecks, an exact half away from zero (the integer
    // division cuts toward zero).
    const QString kopecks =
        QStringLiteral("((c + case when c < 0 then -500000 else 500000 end) / 1000000)");
    QString sql = QStringLiteral(
                      "select %1 as sumkol, %2 as sumcen, FTOVARD, %3 as sumkolob "
                      "from (%4)")
                      .arg(decimalText(QStringLiteral("k"), 4), decimalText(kopecks, 2),
                           decimalText(QStringLiteral("r"), 4), sums);
    if (!orderBy.isEmpty()) sql += QStringLiteral(" order by ") + orderBy;
    return sql;
}

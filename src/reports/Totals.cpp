#include "reports/Totals.h"

namespace {

// A stored decimal in whole ten-thousandths.
QString units(const char* column) {
    return QStringLiteral("cast(round(%1 * 10000) as integer)").arg(QLatin1String(column));
}

// A line's amount in whole kopecks, an exact half away from zero (the integer division cuts
// toward zero).
QString lineKopecks() {
    const QString u = units("FSUM");
    return QStringLiteral("((%1 + case when %1 < 0 then -50 else 50 end) / 100)").arg(u);
}

// Whole units of 10^-places as decimal text with a comma, without trailing zeros; NULL stays
// NULL. (|| binds tighter than the arithmetic, hence the brackets.)
QString decimalText(const QString& s, int places) {
    const QString scale = QLatin1Char('1') + QString(places, QLatin1Char('0'));
    return QStringLiteral("(case when ") + s +
           QStringLiteral(" < 0 then '-' else '' end || (abs(") + s + QStringLiteral(") / ") +
           scale + QStringLiteral(") || rtrim(rtrim(',' || printf('%0") + QString::number(places) +
           QStringLiteral("d', abs(") + s + QStringLiteral(") % ") + scale +
           QStringLiteral("), '0'), ','))");
}

}  // namespace

QString moneyTotal() {
    return decimalText(QStringLiteral("sum(") + lineKopecks() + QLatin1Char(')'), 2);
}

QString totalsQuery(const QString& fromWhere, const QString& groupBy, const QString& orderBy) {
    const QString sums =
        QStringLiteral(
            "select %1, coalesce(sum(%2), 0) as k, coalesce(sum(%3), 0) as c, "
            "coalesce(sum(%4), 0) as r %5 group by %1")
            .arg(groupBy, units("FKOLVO"), lineKopecks(), units("fkolob"), fromWhere);
    QString sql = QStringLiteral(
                      "select %1 as sumkol, %2 as sumcen, FTOVARD, %3 as sumkolob "
                      "from (%4)")
                      .arg(decimalText(QStringLiteral("k"), 4), decimalText(QStringLiteral("c"), 2),
                           decimalText(QStringLiteral("r"), 4), sums);
    if (!orderBy.isEmpty()) sql += QStringLiteral(" order by ") + orderBy;
    return sql;
}

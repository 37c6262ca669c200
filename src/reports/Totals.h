#pragma once

#include <QString>

// Money in the statements. A line's amount is its FSUM rounded to kopecks, an exact half away from
// zero; every total is the sum of such amounts, in whole kopecks, so the route grid, the
// summaries, the papers and the revenue give one figure for one set of orders. The arithmetic
// runs over whole numbers, so a half is decided on the exact decimal, never on a binary double.

// The expression of the money total of the grouped order rows, as decimal text with a comma
// ("72,38", "5"); NULL over no rows.
QString moneyTotal();

// The query of the totals dataset SqLSVOD over the orders that `fromWhere` selects (its FROM
// clause with the conditions, table TZAKAZ), one row per `groupBy`, in `orderBy` order when
// given (an expression of the grouping columns). Its columns sumkol (quantities), sumcen (the
// money total of the lines), FTOVARD and sumkolob (returns) come as exact decimal texts with a
// comma: the sums run over whole ten-thousandths, so no floating-point artefact reaches paper.
QString totalsQuery(const QString& fromWhere, const QString& groupBy,
                    const QString& orderBy = QString());

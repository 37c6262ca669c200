#pragma once

#include <QString>

// The query of the totals dataset SqLSVOD over the orders that `fromWhere` selects (its FROM
// clause with the conditions, table TZAKAZ), one row per `groupBy`, in `orderBy` order when
// given (an expression of the grouping columns). Its columns sumkol (quantities), sumcen
// (quantity times price), FTOVARD and sumkolob (returns) come as exact decimal texts with a
// comma: the sums run over whole ten-thousandths, so no floating-point artefact reaches paper.
// sumcen is money on paper: the exact sum rounded to kopecks, an exact half away from zero.
QString totalsQuery(const QString& fromWhere, const QString& groupBy,
                    const QString& orderBy = QString());

#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

#include "data/Decimal.h"

class TStringGrid;
struct Datasets;

// A worker's pay on one date, in kopecks, and the worker's KTU of that date (none without a work
// record).
struct DayPay {
    Decimal pay;
    std::optional<Decimal> ktu;
};

// A live worker with the pay of each date of the period and its sum.
struct WorkerPay {
    qint64 id = 0;
    QString name;
    std::vector<DayPay> days;
    Decimal total;
};

// Pay by KTU of a period: its dates in order and every live worker in the database's order.
struct KtuPay {
    std::vector<QDate> dates;
    std::vector<WorkerPay> workers;
};

// A period whose pay cannot be shared out; the text names the cause for the operator.
class KtuPayRefused : public std::runtime_error {
  public:
    explicit KtuPayRefused(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Pay by KTU for the dates from `first` to `last` (none when `last` is before `first`).
//
// On each date the pool is the sum over the date's live orders, every shift, of quantity times
// the pay rate of the product's first live price row (0 without one), each product rounded to
// four decimals half to even. A worker's KTU is the sum of the worker's work records of the
// date, K the sum of all of the date's records; the pay is round2(cut4(KTU * pool) / K) (0 when
// K is 0), held in kopecks as it is shown. A worker's total is the sum of the worker's pay.
//
// Reads the live workers, the period's prices, orders and work records, through the datasets
// Sqlschtat (left with all live workers), SqlRASCEN (all live prices), Sqlzakaz3 (closed once
// the pools are summed: a year's grouped orders are many) and SqlRABOTA.
// A work record with a KTU below zero fails with KtuPayRefused naming the worker and the date; a
// figure beyond the decimal's range fails with std::overflow_error or std::out_of_range.
KtuPay computeKtuPay(Datasets& db, const QDate& first, const QDate& last);

// The pay grid gets a column per date (header "YYYY-MM-DD" from column 2 on) and a row per
// worker (id, name), each date's cell the pay with two decimals, "/кту=" and the worker's KTU
// (nothing after it without a record). The totals grid holds each worker's name and total. Both
// grids widen their columns to their texts.
void showKtuPay(const KtuPay& pay, TStringGrid& payGrid, TStringGrid& totals);

#pragma once

class QDate;
class TStringGrid;
struct Datasets;

// Pay by KTU for the dates from `first` to `last` (none when `last` is before `first`).
//
// The pay grid gets a column per date (header "YYYY-MM-DD" from column 2 on) and a row per live
// worker (id, name). On each date the pool is the sum over the date's live orders, every shift,
// of quantity times the pay rate of the product's first live price row (0 without one), each
// product rounded to four decimals half to even. A worker's KTU is the sum of the worker's work
// records of the date, K the sum of all of the date's records; the cell holds
// round2(cut4(KTU * pool) / K) (0 when K is 0) with two decimals, "/кту=" and the worker's KTU
// (nothing after it without a record). The totals grid holds each worker's name and pay for the
// period. Both grids widen their columns to their texts.
//
// Reads the period's prices, orders and work records in three queries, through the datasets
// SqlRASCEN (left with all live prices), Sqlzakaz3, SqlRABOTA and Sqlschtat (all live workers).
// A figure beyond the decimal's range fails with std::overflow_error or std::out_of_range.
void fillKtuPay(Datasets& db, const QDate& first, const QDate& last, TStringGrid& pay,
                TStringGrid& totals);

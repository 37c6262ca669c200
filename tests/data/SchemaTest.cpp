/*
 * Checks the SQLite schema the test database carries. It covers each table's and the RASCHOD
 * view's columns in order, some field kinds and sizes, database-assigned keys, the numeric
 * ordering of the recipient display order, RASCHOD's sums and date-range selection. Two helpers
 * run a query through Dataset and return either the field names or the first column of every row
 * as text.
 */
#include <gtest/gtest.h>

#include "data/Dataset.h"
#include "support/TestDb.h"
#include "support/Text.h"

namespace {

// "name name ..." of the fields a query delivers.
QString fieldNames(Dataset& ds) {
    QStringList names;
    for (const FieldDef& f : ds.fields()) names << f.name;
    return names.join(QLatin1Char(' '));
}

// One column of every row of a query, joined by "|".
QString column(TestDb& db, const QString& sql, const std::vector<Value>& params = {}) {
    Dataset ds(QStringLiteral("q"));
    ds.setFileName(db.path());
    ds.query(sql, params);
    QStringList texts;
    ds.first();
    // Rows are walked from first with next, recordCount times, and the first field is taken as
    // text whatever its kind.
    for (int i = 0, n = ds.recordCount(); i < n; ++i, ds.next()) texts << ds.field(0).asText();
    return texts.join(QLatin1Char('|'));
}

}  // namespace

TEST(Schema, TablesAndViewHoldTheirColumnsInOrder) {
    TestDb db;
    Dataset ds(QStringLiteral("q"));
    ds.setFileName(db.path());
    struct Case {
        const char* table;
        const char* columns;
    };
    for (const Case& c :
         {Case{
              "TZAKAZ",
              "_ID FMAGAZIN FTOVAR FKOLVO FTRANSPORT FUD FDATE FNAKL FTOVARD FTRANSPORTD FMAGAZIND "
              "FSMENA FCENA FSUM fkolob fmarshrut"},
          Case{"TMAGAZIN", "_ID FGROUP FDESCR FADRESS FUD FTRANSPORT FINT FDOGOVOR FFULLNAME"},
          Case{"TGMAGAZIN", "_ID FDESCR FUD"}, Case{"TTRANSPORT", "_ID FGROUP FDESCR FNOMERM FUD"},
          Case{"TGNOMENKL", "_ID FKOD FDESCR FUD"},
          Case{"TNOMENKL", "_ID FGROUP FDESCR FCENAR FUD FINT"},
          Case{"TRASCEN", "_ID FTOVAR FCENAZ FCENAR FZARP FUD FGMAG"},
          Case{"TINGRIDIENT", "_ID FDESCR FIZM FUD"},
          Case{"TRASKLAD", "_ID FDESCR FTOVAR FINGRIDIENT FKOLVO FUD"},
          Case{"TSCHTAT", "_ID FSTRING FUD FKTU"}, Case{"TRABOTA", "_ID FRAB FDATE FSMENA FKTU"},
          Case{"TMARSHRUT", "_ID FGROUP FDESCR FCLIENTS FUD"},
          Case{"Tdocument", "_id fpozitions fclient fdate fsmena ftransport fmarshrut"},
          Case{"RASCHOD", "FDATE FINGRIDIENT FDESCR FSMENA NGCOL"}}) {
        // Tdocument and its columns are lower or mixed case, and each expected list must match the
        // case exactly.
        ds.query(QStringLiteral("select * from %1").arg(u(c.table)));
        EXPECT_EQ(fieldNames(ds), u(c.columns));
    }
    ds.query(QStringLiteral("select * from TMAGAZIN"));
    // FINT is reported as a text field even though it holds an order number.
    EXPECT_EQ(ds.field(QStringLiteral("FINT")).def().kind, FieldKind::Text);
    EXPECT_EQ(ds.field(QStringLiteral("FFULLNAME")).def().size, 1200);
    ds.query(QStringLiteral("select * from TMARSHRUT"));
    EXPECT_EQ(ds.field(QStringLiteral("FCLIENTS")).def().size, 2048);
}

TEST(Schema, KeysComeFromTheDatabase) {
    TestDb db;
    for (const char* table : {"TZAKAZ", "Tdocument"}) {
        // In the fresh database two inserts receive keys 1 and 2 from the database itself, in both
        // tables.
        db.exec(QStringLiteral("INSERT INTO %1 (fdate) VALUES (?)").arg(u(table)), {"2024-01-01"});
        db.exec(QStringLiteral("INSERT INTO %1 (fdate) VALUES (?)").arg(u(table)), {"2024-01-01"});
        EXPECT_EQ(column(db, QStringLiteral("select _ID from %1 order by 1").arg(u(table))),
                  u("1|2"))
            << table;
    }
}

TEST(Schema, RecipientDisplayOrderSortsWholeNumbersAsNumbers) {
    TestDb db;
    for (int order : {10, 2, 1})
        db.exec(QStringLiteral("INSERT INTO TMAGAZIN (FINT) VALUES (?)"), {order});
    // Inserted as 10, 2, 1, the values come back as 1|2|10, whereas compared as text 10 would sort
    // before 2.
    EXPECT_EQ(column(db, QStringLiteral("select FINT from TMAGAZIN order by FINT")), u("1|2|10"));
}

TEST(Schema, RaschodAddsUpNormTimesQuantityPerDateIngredientAndShift) {
    TestDb db;
    const auto order = [&](int product, const char* quantity, int shift, int deleted) {
        db.exec(
            QStringLiteral(
                "INSERT INTO TZAKAZ (FTOVAR, FKOLVO, FDATE, FSMENA, FUD) VALUES (?, ?, ?, ?, ?)"),
            {product, *Decimal::parse(u(quantity)), "2024-03-01", shift, deleted});
    };
    const auto norm = [&](int product, int ingredient, const char* name, const char* quantity) {
        db.exec(QStringLiteral("INSERT INTO TRASKLAD (FTOVAR, FINGRIDIENT, FDESCR, FKOLVO, FUD) "
                               "VALUES (?, ?, ?, ?, 0)"),
                {product, ingredient, u(name), *Decimal::parse(u(quantity))});
    };
    // The norms per unit are 0,2 flour and 0,01 sugar for product 1, and 0,5 flour for product 2.
    norm(1, 1, "Мука", "0,2");
    norm(1, 2, "Сахар", "0,01");
    norm(2, 1, "Мука", "0,5");
    order(1, "2,5", 1, 0);
    order(2, "4", 1, 0);
    order(1, "1", 2, 0);
    order(1, "100", 1, 1);  // deleted orders do not count
    order(3, "7", 1, 0);    // a product without norms uses nothing

    // Shift 1 flour is 2,5 × 0,2 + 4 × 0,5 = 2,5 and its sugar is 2,5 × 0,01 = 0,025; shift 2
    // gives 0,2 and 0,01. The deleted order and product 3 add no rows, and SQLite prints the sums
    // with '.'.
    EXPECT_EQ(
        column(db,
               QStringLiteral(
                   "select FDATE || ' ' || FINGRIDIENT || ' ' || FDESCR || ' ' || FSMENA || ' ' || "
                   "NGCOL from RASCHOD order by FSMENA, FINGRIDIENT")),
        u("2024-03-01 1 Мука 1 2.5|2024-03-01 2 Сахар 1 0.025|2024-03-01 1 Мука 2 0.2|2024-03-01 2 "
          "Сахар 2 0.01"));
}

TEST(Schema, APeriodOverAMonthBoundaryTakesBothEndsAndNothingElse) {
    TestDb db;
    for (const char* date : {"2024-01-30", "2024-01-31", "2024-02-01", "2024-02-02", "2023-02-01"})
        db.exec(QStringLiteral("INSERT INTO TZAKAZ (FDATE, FUD) VALUES (?, 0)"), {date});
    // The dates are ISO text, so between compares them as strings and includes both ends;
    // 2023-02-01 falls outside by its year.
    EXPECT_EQ(column(db,
                     QStringLiteral(
                         "select FDATE from TZAKAZ where FDATE between ? and ? order by FDATE"),
                     {"2024-01-31", "2024-02-01"}),
              u("2024-01-31|2024-02-01"));
}

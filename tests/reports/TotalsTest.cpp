#include <gtest/gtest.h>

#include "data/Datasets.h"
#include "reports/Totals.h"
#include "support/Expect.h"
#include "support/TestDb.h"

// Sums that floating point would blur come out as exact decimal texts with a comma; the money is
// the sum of the lines' amounts, each in kopecks, an exact half away from zero: ten lines of
// 0,005 make 0,10, not 0,05.
TEST(Totals, SumsAreExactDecimalTextsOfLinesInKopecks) {
    TestDb db;
    db.exec(QStringLiteral(
        "insert into TZAKAZ (FTOVARD, FKOLVO, FSUM, fkolob) values "
        "('Большой', 1234567.891, 1234720236.6775, 0), ('Минус', -2.5, -7.5, 1.25), "
        "('Ноль', 0, 0, null), ('Пусто', null, null, null), ('Половина', 5, 58.625, 0), "
        "('Почти половина', 0.0001, 0.0049, 0), ('Минус половина', -1, -0.005, 0);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10) "
        "insert into TZAKAZ (FTOVARD, FKOLVO, FSUM) select 'Дробь', 0.1, 0.005 from n;"));
    Datasets sets;
    sets.setFileName(db.path());
    Dataset& totals = sets.SqLSVOD;
    totals.query(totalsQuery(QStringLiteral("from TZAKAZ"), QStringLiteral("FTOVARD"),
                             QStringLiteral("FTOVARD")));

    const QStringList expected = {
        "Большой 1234567,891 1234720236,68 0", "Дробь 1 0,1 0", "Минус -2,5 -7,5 1,25",
        "Минус половина -1 -0,01 0",           "Ноль 0 0 0",    "Половина 5 58,63 0",
        "Почти половина 0,0001 0 0",           "Пусто 0 0 0"};
    QStringList rows;
    for (int r = 0; r < totals.recordCount(); ++r) {
        totals.moveTo(r);
        QStringList row;
        for (const char* f : {"FTOVARD", "sumkol", "sumcen", "sumkolob"})
            row << totals.field(QString::fromLatin1(f)).asText();
        rows << row.join(u' ');
    }
    EXPECT_EQ(rows.join(u'\n'), expected.join(u'\n'));
}

// Each line's amount rounds on its decimal value, also where the stored double lies just below
// the half (2.675 is 2.67499999... in binary); over no rows the total is NULL.
TEST(Totals, MoneyTotalRoundsEachLineOnItsDecimalValue) {
    TestDb db;
    const std::pair<const char*, const char*> cases[] = {{"1.005", "1,01"},
                                                         {"2.675", "2,68"},
                                                         {"0.285", "0,29"},
                                                         {"1.115", "1,12"},
                                                         {"-1.005", "-1,01"},
                                                         {"10.005", "10,01"},
                                                         {"0.0049", "0"},
                                                         {"-0.0049", "0"},
                                                         {"223.795", "223,8"},
                                                         {"0.5", "0,5"},
                                                         {"549755813887.9999", "549755813888"}};
    for (const auto& [amount, expected] : cases) {
        SCOPED_TRACE(amount);
        db.exec(QStringLiteral("delete from TZAKAZ; insert into TZAKAZ (FSUM) values (%1)")
                    .arg(QLatin1String(amount)));
        EXPECT_EQ(db.scalar(QStringLiteral("select %1 from TZAKAZ").arg(moneyTotal())),
                  QLatin1String(expected));
    }
    db.exec(QStringLiteral("delete from TZAKAZ"));
    EXPECT_EQ(
        db.scalar(QStringLiteral("select coalesce(%1, 'NULL') from TZAKAZ").arg(moneyTotal())),
        QStringLiteral("NULL"));
}

#include <gtest/gtest.h>

#include "data/Datasets.h"
#include "reports/Totals.h"
#include "support/Expect.h"
#include "support/TestDb.h"

// Sums that floating point would blur come out as exact decimal texts with a comma; the money
// in kopecks, an exact half away from zero.
TEST(Totals, SumsAreExactDecimalTexts) {
    TestDb db;
    db.exec(QStringLiteral(
        "insert into TZAKAZ (FTOVARD, FKOLVO, FCENA, fkolob) values "
        "('Большой', 1234567.891, 1000.1234, 0), ('Минус', -2.5, 3, 1.25), "
        "('Ноль', 0, 5, null), ('Пусто', null, null, null), ('Половина', 5, 11.725, 0), "
        "('Почти половина', 0.0001, 49.9999, 0), ('Минус половина', -1, 0.005, 0);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10) "
        "insert into TZAKAZ (FTOVARD, FKOLVO, FCENA) select 'Дробь', 0.1, 0.1 from n;"));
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

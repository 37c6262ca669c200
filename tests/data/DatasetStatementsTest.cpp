#include <gtest/gtest.h>

#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "support/TestDb.h"

namespace {

// A table of prices with a unique product, read and written through the datasets of one file.
struct DatasetStatementsTest : ::testing::Test {
    TestDb db;
    Dataset list{QStringLiteral("SqlRASCEN")};
    Dataset runner{QStringLiteral("Sqlexe")};

    void SetUp() override {
        db.exec(
            QStringLiteral("create unique index UPRICE on TRASCEN (FTOVAR);"
                           "insert into TRASCEN (FTOVAR, FCENAR) values (1, 10), (2, 20)"));
        list.setFileName(db.path());
        runner.setFileName(db.path());
    }

    QString prices(qint64 product) {
        list.query(QStringLiteral("select FCENAR from TRASCEN where FTOVAR >= ? order by FTOVAR"),
                   {product});
        QStringList out;
        for (int row = 0; row < list.recordCount(); ++row) out << valueText(list.value(row, 0));
        return out.join(u'|');
    }

    void insert(qint64 product, int price) {
        runner.execSql(QStringLiteral("insert into TRASCEN (FTOVAR, FCENAR) values (?, ?)"),
                       {product, price});
    }

    // Dropping a table fails while a statement of the connection still reads or writes.
    void expectNoStatementRuns() {
        EXPECT_NO_THROW(runner.execSql(QStringLiteral("create table T (a); drop table T")));
        EXPECT_NO_THROW(runner.execSql(QStringLiteral("drop table TRABOTA")));
    }
};

TEST_F(DatasetStatementsTest, AStatementRunAgainTakesTheNewValuesAndSeesChangesSince) {
    EXPECT_EQ(prices(1), QStringLiteral("10|20"));
    EXPECT_EQ(prices(2), QStringLiteral("20"));
    insert(3, 30);
    insert(4, 40);
    EXPECT_EQ(prices(2), QStringLiteral("20|30|40"));
    EXPECT_EQ(db.count(QStringLiteral("TRASCEN")), 4);
    expectNoStatementRuns();
}

TEST_F(DatasetStatementsTest, AStatementThatFailedRunsAgain) {
    insert(3, 30);
    EXPECT_THROW(insert(3, 31), DatabaseError);  // the product is unique
    insert(4, 40);
    EXPECT_EQ(prices(3), QStringLiteral("30|40"));
    EXPECT_THROW(
        runner.execSql(QStringLiteral("update TRASCEN set FTOVAR = ? where FTOVAR = ?"), {1, 2}),
        DatabaseError);
    expectNoStatementRuns();
}

TEST_F(DatasetStatementsTest, ATableChangedByAnotherConnectionIsReadAsItIsNow) {
    const QString sql = QStringLiteral("select * from TRASCEN where FTOVAR = ?");
    list.query(sql, {1});
    const int columns = list.columnCount();
    db.exec(
        QStringLiteral("alter table TRASCEN add column FNOTE VARCHAR(20);"
                       "update TRASCEN set FNOTE = 'новая' where FTOVAR = 1"));
    list.query(sql, {1});
    EXPECT_EQ(list.columnCount(), columns + 1);
    EXPECT_EQ(list.field(QStringLiteral("FNOTE")).asText(), QStringLiteral("новая"));
}

TEST_F(DatasetStatementsTest, ClosedAndReopenedTheQueryReadsAgain) {
    EXPECT_EQ(prices(1), QStringLiteral("10|20"));
    list.close();
    insert(5, 50);
    list.open();
    EXPECT_EQ(list.recordCount(), 3);
    expectNoStatementRuns();
}

}  // namespace

/*
 * Checks how Dataset runs statements again on one SQLite file. The cases are repeated queries with
 * new bound values, statements that failed, and statements whose table another connection altered
 * or dropped. The fixture adds a unique index on FTOVAR and two prices, then reads through list
 * and writes through runner. After a sequence, expectNoStatementRuns shows that each statement
 * involved was finished.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "support/Expect.h"
#include "support/TestDb.h"

namespace {

// A table of prices with a unique product, read and written through the datasets of one file.
struct DatasetStatementsTest : ::testing::Test {
    TestDb db;
    Dataset list{QStringLiteral("SqlRASCEN")};
    Dataset runner{QStringLiteral("Sqlexe")};

    void SetUp() override {
        // The unique index makes a second row for the same product fail, which the failure test
        // relies on.
        db.exec(
            QStringLiteral("create unique index UPRICE on TRASCEN (FTOVAR);"
                           "insert into TRASCEN (FTOVAR, FCENAR) values (1, 10), (2, 20)"));
        list.setFileName(db.path());
        runner.setFileName(db.path());
    }

    // Returns the prices of products from the given one upward, ordered by product and joined with
    // '|'; after SetUp, prices(2) is "20".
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
        // Both the multi-statement create-and-drop and the drop of TRABOTA must succeed, which
        // they do only when no statement of the connection is mid-step.
        EXPECT_NO_THROW(runner.execSql(QStringLiteral("create table T (a); drop table T")));
        EXPECT_NO_THROW(runner.execSql(QStringLiteral("drop table TRABOTA")));
    }
};

TEST_F(DatasetStatementsTest, AStatementRunAgainTakesTheNewValuesAndSeesChangesSince) {
    EXPECT_EQ(prices(1), QStringLiteral("10|20"));
    EXPECT_EQ(prices(2), QStringLiteral("20"));
    insert(3, 30);
    insert(4, 40);
    // The same query text run again takes the new value 2 and sees rows 3 and 4, inserted since.
    EXPECT_EQ(prices(2), QStringLiteral("20|30|40"));
    EXPECT_EQ(db.count(QStringLiteral("TRASCEN")), 4);
    expectNoStatementRuns();
}

TEST_F(DatasetStatementsTest, AStatementThatFailedRunsAgain) {
    insert(3, 30);
    // Product 3 already exists, so the unique index rejects this insert; the next insert reuses
    // the same statement text and succeeds.
    EXPECT_THROW(insert(3, 31), DatabaseError);  // the product is unique
    insert(4, 40);
    EXPECT_EQ(prices(3), QStringLiteral("30|40"));
    // Moving product 2 onto product 1 breaks the index; afterwards no statement may be left
    // stepping.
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
    // Run again after another connection added a column, the result carries the new column and its
    // value.
    list.query(sql, {1});
    EXPECT_EQ(list.columnCount(), columns + 1);
    EXPECT_EQ(list.field(QStringLiteral("FNOTE")).asText(), QStringLiteral("новая"));
}

// A connection learns that another one dropped a table only when a statement steps; the failure
// carries SQLite's own cause, for a statement prepared before the drop and for one prepared since.
TEST_F(DatasetStatementsTest, ATableDroppedByAnotherConnectionFailsWithSQLiteCause) {
    const QString read = QStringLiteral("select * from TGONE where FA = ?");
    const QString write = QStringLiteral("update TGONE set FB = FA");
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* error;
    };
    const Case cases[] = {
        {"read prepared before", [&] { list.query(read, {1}); },
         "SqlRASCEN : no such table: TGONE"},
        {"read prepared since", [&] { list.query(QStringLiteral("select * from TGONE")); },
         "SqlRASCEN : no such table: TGONE"},
        {"write prepared before", [&] { runner.execSql(write); }, "Sqlexe : no such table: TGONE"},
        {"write prepared since", [&] { runner.execSql(QStringLiteral("delete from TGONE")); },
         "Sqlexe : no such table: TGONE"},
    };
    // Each round recreates TGONE and runs write and read once, so the "prepared before" cases meet
    // statements already run. It then drops the table through the test database before the case
    // runs.
    for (const Case& c : cases) {
        db.exec(QStringLiteral("create table TGONE (FA INTEGER, FB VARCHAR(20))"));
        runner.execSql(write);
        list.query(read, {1});
        db.exec(QStringLiteral("drop table TGONE"));
        EXPECT_EQ(databaseErrorOf(c.run), QString::fromUtf8(c.error)) << c.what;
    }
}

TEST_F(DatasetStatementsTest, ClosedAndReopenedTheQueryReadsAgain) {
    EXPECT_EQ(prices(1), QStringLiteral("10|20"));
    list.close();
    insert(5, 50);
    list.open();
    // Products 1, 2 and 5, because open runs the query again rather than keeping the rows read
    // before close.
    EXPECT_EQ(list.recordCount(), 3);
    expectNoStatementRuns();
}

}  // namespace

/*
 * Drives Dataset::queryPaged, which reads a list ordered newest first by its key column, one page
 * of 256 rows at a time. The fixture fills TZAKAZ with keys 1..n, where odd keys get FUD 0 and
 * even keys FUD 1. So open(0) or open(1) selects half the keys, two apart, starting from the
 * largest. The tests walk the list with next, moveTo, last, first, locate, fetchMore and
 * fetchBefore. They check which rows are held, that at most sixteen pages stay held, that posted
 * edits survive their pages being dropped and read again, and that no statement is left stepping
 * between reads.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "support/TestDb.h"

namespace {

// The page size queryPaged uses, as the counts below show.
constexpr int kPage = 256;

// Orders 1..n with the product "Изделие <key>", the even ones deleted, read newest first a page
// at a time.
struct DatasetPagedTest : ::testing::Test {
    TestDb db;
    Dataset orders{QStringLiteral("Sqlzakaz2")};

    void fill(int n) {
        // The recursive CTE yields x = 1..n, and FUD is 1 - x % 2, so x = 7 gives 0 and x = 8
        // gives 1.
        db.exec(QStringLiteral("with recursive k(x) as (select 1 union all select x + 1 from k "
                               "where x < %1) insert into TZAKAZ (_ID, FTOVARD, FUD) "
                               "select x, 'Изделие ' || x, 1 - x % 2 from k")
                    .arg(n));
        orders.setFileName(db.path());
    }

    void open(int deleted) {
        // The third argument names the key column the pages are read by, which the tests show is
        // read in descending order.
        orders.queryPaged(QStringLiteral("select * from TZAKAZ where FUD = ?"), {deleted},
                          QStringLiteral("_ID"));
    }

    qint64 key(int row) {
        // Dereferences the optional integer, so the column must hold an integer at that row.
        return *orders.value(row, orders.fieldIndex(QStringLiteral("_ID"))).integer();
    }
    QString product(int row) {
        return valueText(orders.value(row, orders.fieldIndex(QStringLiteral("FTOVARD"))));
    }
    // Reads the current row, unlike key and product, which take a row index.
    qint64 current() { return orders.field(QStringLiteral("_ID")).asInteger(); }

    // Dropping a table fails while a statement of the connection still reads.
    void expectNoStatementRuns() {
        // A separate Dataset on the same file; if the paged read still had a statement stepping,
        // this drop would throw.
        Dataset runner(QStringLiteral("Sqlexe"));
        runner.setFileName(db.path());
        EXPECT_NO_THROW(runner.execSql(QStringLiteral("drop table TRABOTA")));
    }
};

TEST_F(DatasetPagedTest, ReadsOnAsRowsPastThoseReadAreReached) {
    fill(1000);
    open(0);  // the 500 odd keys, 999 first
    // Of the 500 rows, only the first page is held.
    EXPECT_EQ(orders.recordCount(), kPage);
    EXPECT_TRUE(orders.canFetchMore());
    EXPECT_EQ(current(), 999);
    expectNoStatementRuns();

    orders.moveTo(kPage - 1);
    // Stepping past the last held row reads the next page: row 256 has key 999 - 2 * 256 = 487,
    // and the 244 rows left bring the list to 500.
    orders.next();
    EXPECT_EQ(orders.recNo(), kPage);
    EXPECT_EQ(current(), 999 - 2 * kPage);
    EXPECT_EQ(orders.recordCount(), 500);
    EXPECT_FALSE(orders.canFetchMore());
    // Moves to row 257; the moveTo below, beyond the 500th row, leaves it there.
    orders.next();
    orders.moveTo(600);
    EXPECT_EQ(orders.recNo(), kPage + 1);  // past the end: stays
    // All 500 held keys run 999, 997, down to 1.
    for (int row = 0; row < 500; ++row) ASSERT_EQ(key(row), 999 - 2 * row) << row;
}

// "Last" reads the list's last page directly; moving back from it reads the pages before, and
// however far the list is walked, at most sixteen pages are held.
TEST_F(DatasetPagedTest, LastReadsTheLastPageAndAWalkHoldsABoundedWindow) {
    fill(20000);
    // 10000 rows divided by 256 give 39 full pages and 16 rows over, hence 40 pages.
    open(1);  // 10000 rows, 40 pages
    orders.last();
    EXPECT_EQ(orders.recordCount(), kPage);
    EXPECT_EQ(orders.recNo(), kPage - 1);
    // The last page holds keys 512 down to 2: row r has key 2 * (256 - r).
    EXPECT_EQ(current(), 2);
    EXPECT_FALSE(orders.canFetchMore());
    EXPECT_TRUE(orders.canFetchBefore());
    expectNoStatementRuns();
    for (int row = 0; row < kPage; ++row) ASSERT_EQ(key(row), 2 * (kPage - row)) << row;

    // 9999 single steps back, each reading an earlier page when the top of the held rows is
    // passed, while the held count never exceeds 16 × 256 = 4096.
    for (qint64 expected = 4; expected <= 20000; expected += 2) {
        orders.moveTo(orders.recNo() - 1);
        ASSERT_EQ(current(), expected);
        ASSERT_LE(orders.recordCount(), 16 * kPage);
    }
    EXPECT_FALSE(orders.canFetchBefore());
    EXPECT_TRUE(orders.canFetchMore());
    EXPECT_EQ(orders.recNo(), 0);
    EXPECT_EQ(product(0), QStringLiteral("Изделие 20000"));
    // At the list's first row, moving before it leaves key 20000 current.
    orders.moveTo(-1);
    EXPECT_EQ(current(), 20000);

    // Walking forward through all 10000 rows drops pages behind, within the same bound.
    for (qint64 expected = 19998; expected >= 2; expected -= 2) {
        orders.next();
        ASSERT_EQ(current(), expected);
        ASSERT_LE(orders.recordCount(), 16 * kPage);
    }
    // next on the last row stays there.
    orders.next();
    EXPECT_EQ(current(), 2);
    EXPECT_FALSE(orders.canFetchMore());
}

// "First" and locate() start from the list's first row wherever the rows held stand.
TEST_F(DatasetPagedTest, FirstAndLocateStartFromTheTopOfTheList) {
    fill(20000);
    open(1);
    orders.last();
    // first reads from the top of the list even though only the last page was held.
    orders.first();
    EXPECT_EQ(orders.recNo(), 0);
    EXPECT_EQ(current(), 20000);
    EXPECT_FALSE(orders.canFetchBefore());

    orders.last();
    // Without PartialKey the whole text must match, so key 10 is found and not keys 1000 or 100,
    // which start the same and come before it in the list.
    ASSERT_TRUE(
        orders.locate(QStringLiteral("FTOVARD"), QStringLiteral("изделие 10"), CaseInsensitive));
    EXPECT_EQ(current(), 10);
    EXPECT_EQ(product(orders.recNo()), QStringLiteral("Изделие 10"));
    EXPECT_LE(orders.recordCount(), 16 * kPage);
    ASSERT_TRUE(orders.locate(QStringLiteral("_ID"), 19000));
    EXPECT_EQ(current(), 19000);
    EXPECT_FALSE(orders.locate(QStringLiteral("_ID"), 3));  // the whole list read in vain
    EXPECT_EQ(current(), 19000);
}

TEST_F(DatasetPagedTest, PostedEditsStayWhateverIsReadLater) {
    fill(20000);
    open(1);
    // Row 5 holds key 20000 - 2 * 5 = 19990.
    orders.moveTo(5);
    orders.edit();
    orders.field(QStringLiteral("FTOVARD")).setValue(QStringLiteral("Правка"));
    orders.post();
    orders.moveTo(20 * kPage);  // the edited row's page is dropped on the way
    orders.first();
    // The posted value is kept in memory and not written: the count at the end finds it nowhere in
    // the table.
    EXPECT_EQ(product(5), QStringLiteral("Правка"));
    // Row 6 is key 20000 - 12 = 19988, read fresh from the database.
    EXPECT_EQ(product(6), QStringLiteral("Изделие 19988"));
    orders.last();
    while (orders.canFetchBefore()) orders.fetchBefore();
    EXPECT_EQ(product(5), QStringLiteral("Правка"));
    EXPECT_EQ(db.count(QStringLiteral("TZAKAZ"), QStringLiteral("FTOVARD = 'Правка'")), 0);
    // append throws on this list read in pages, unlike the list held whole further down, and the
    // state stays Browse.
    EXPECT_THROW(orders.append(), DatabaseError);
    EXPECT_EQ(orders.state(), Dataset::State::Browse);
}

// A row being edited when its page is dropped is posted first, and the nearest row held becomes
// current.
TEST_F(DatasetPagedTest, AnEditedRowWhosePageIsDroppedIsPosted) {
    fill(20000);
    open(1);
    std::vector<std::pair<int, int>> dropped;
    QObject::connect(&orders, &Dataset::rowsDropped,
                     [&](int row, int count) { dropped.emplace_back(row, count); });
    orders.moveTo(3);
    orders.edit();
    orders.field(QStringLiteral("FTOVARD")).setValue(QStringLiteral("Правка"));
    // Sixteen more pages make seventeen, one past the bound, so the first page, rows 0 to 255, is
    // dropped and reported once as (0, 256).
    for (int page = 0; page < 16; ++page) orders.fetchMore();
    EXPECT_EQ(dropped, (std::vector<std::pair<int, int>>{{0, kPage}}));
    EXPECT_EQ(orders.state(), Dataset::State::Browse);
    EXPECT_EQ(orders.recNo(), 0);
    // The old row 256 is now row 0, with key 20000 - 2 * 256 = 19488.
    EXPECT_EQ(current(), 20000 - 2 * kPage);
    orders.first();
    // The unposted edit was posted as its page dropped, so reading the top again shows it.
    EXPECT_EQ(product(3), QStringLiteral("Правка"));
}

TEST_F(DatasetPagedTest, AListThatFitsInAPageIsHeldWhole) {
    fill(300);  // 150 of each
    open(0);
    // 150 rows fit in one 256-row page, so nothing is left to fetch and append is accepted.
    EXPECT_EQ(orders.recordCount(), 150);
    EXPECT_FALSE(orders.canFetchMore());
    orders.append();
    orders.field(QStringLiteral("FTOVARD")).setValue(QStringLiteral("Новое"));
    orders.post();
    EXPECT_EQ(orders.recordCount(), 151);
    EXPECT_EQ(product(150), QStringLiteral("Новое"));
}

TEST_F(DatasetPagedTest, ReopenedTheListStartsFromTheTopAndAQueryReadsEveryRow) {
    fill(2000);
    open(1);
    orders.moveTo(700);
    // Key 5000 is above every existing key, so with newest first it becomes row 0 on reopening.
    db.exec(QStringLiteral("insert into TZAKAZ (_ID, FTOVARD, FUD) values (5000, 'Новое', 1)"));
    orders.close();
    // Reopening reads only the first page again and resets the current row to 0.
    orders.open();
    EXPECT_EQ(orders.recordCount(), kPage);
    EXPECT_EQ(orders.recNo(), 0);
    EXPECT_EQ(product(0), QStringLiteral("Новое"));

    // A plain query reads every row at once: the 1000 even keys plus key 5000 make 1001.
    orders.query(QStringLiteral("select * from TZAKAZ where FUD = ?"), {1});
    EXPECT_EQ(orders.recordCount(), 1001);
    EXPECT_FALSE(orders.canFetchMore());
}

}  // namespace

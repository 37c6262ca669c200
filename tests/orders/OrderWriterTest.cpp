/*
 * Tests OrderWriter directly against a temporary database with no window. SetUp fills the
 * catalogs, opens the Datasets lists and lays out the grid's header row and column as a load
 * would. Each test then sets order cells, runs write with an optional staff list and reads back
 * TZAKAZ, TRABOTA, Tdocument and the log file with its ".pending" side file. The cases cover
 * parsing of cell text, update against insert, price choice, documents, rollback on failure,
 * refusal of a grid that no longer matches the lists, and log lines that survive a killed process.
 * openLists and loadGrid must run before any write, and a test that re-queries a list changes what
 * the writer sees.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <functional>

#include "data/Datasets.h"
#include "orders/OrderWriter.h"
#include "support/Expect.h"
#include "support/Restricted.h"
#include "support/TestDb.h"
#include "support/Warnings.h"
#include "widgets/TStringGrid.h"

namespace {

// The order() helper's default date string is this date in ISO form, and every stored row in these
// tests uses it with shift 2.
const QDate kDate(2024, 3, 5);
const int kShift = 2;

// Recipients 1 "Магазин 1", 2 "Кафе", 3 "Ларёк"; products 10 "Хлеб" (price 1.2345), 11 "Батон"
// (no price row) and 12 "Булка" (an empty price); transport 5 " Газель " (current) and 6; routes 7
// "Север" (current) and 8; staff 20 (KTU 1.5), 21 (no KTU), 22 (KTU 0.8). A deleted recipient 4
// "ларёк".
class OrderWriterTest : public ::testing::Test {
  protected:
    // Trailing and leading spaces in names test trimming. The deleted recipient 4 differs from 3
    // only in letter case, and product 12's price is an empty string.
    void SetUp() override {
        tdb.exec(QStringLiteral(R"(
            insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values
                (1, 'Магазин 1', 0, '1'), (2, 'Кафе ', 0, '2'), (3, 'Ларёк', 0, '3'),
                (4, 'ларёк', 1, '4');
            insert into TNOMENKL (_ID, FDESCR, FUD, FINT) values
                (10, 'Хлеб', 0, 1), (11, 'Батон', 0, 2), (12, 'Булка', 0, 3);
            insert into TRASCEN (FTOVAR, FCENAR, FUD) values (10, 1.2345, 0), (12, '', 0);
            insert into TTRANSPORT (_ID, FDESCR, FUD) values (5, ' Газель ', 0), (6, 'Камаз', 0);
            insert into TMARSHRUT (_ID, FDESCR, FCLIENTS, FUD) values (7, 'Север ', '1,2', 0), (8, 'Юг', '1', 0);
            insert into TSCHTAT (_ID, FSTRING, FUD, FKTU) values
                (20, 'Иванов', 0, 1.5), (21, 'Петров', 0, NULL), (22, 'Сидоров', 0, 0.8);
        )"));
        // The datasets must point at the test file before openLists queries it.
        db.setFileName(tdb.path());
        openLists();
        loadGrid();
    }

    // Recipients and products are listed without deleted rows in FINT order, and staff only with
    // FUD 0, sorted by name. Transport 5 and route 7 end up as the current rows, as the fixture
    // notes.
    void openLists() {
        db.Sqlmagazin.query(QStringLiteral("select * from TMAGAZIN where FUD<>1 order by FINT"));
        db.SqlNomenkl.query(QStringLiteral("select * from TNOMENKL where FUD<>1 order by FINT"));
        db.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT where FUD<>1"));
        db.Sqlmarshrut.query(QStringLiteral("select * from TMARSHRUT where FUD<>1"));
        db.Sqlschtat.query(QStringLiteral("select * from TSCHTAT where FUD=0 order by FSTRING"));
    }

    // The grid as a load lays it out: recipient names down column 0, product names across row 0.
    void loadGrid() {
        // With three recipients and three products the grid has 4 rows and 5 columns; column 1
        // stays empty.
        grid.setRowCount(db.Sqlmagazin.recordCount() + 1);
        grid.setColCount(db.SqlNomenkl.recordCount() + 2);
        for (int i = 0; i < db.Sqlmagazin.recordCount(); ++i)
            grid.setCell(0, i + 1, valueText(db.Sqlmagazin.value(i, 2)).trimmed());
        for (int j = 0; j < db.SqlNomenkl.recordCount(); ++j)
            grid.setCell(j + 2, 0, valueText(db.SqlNomenkl.value(j, 2)).trimmed());
    }

    // Order cells, one list per grid row from row 1.
    void setCells(const std::vector<std::vector<QString>>& rows) {
        // rows[i][k] goes to column k+2 and row i+1, so {{"5"}} is the first recipient's first
        // product and an empty inner list touches no cell.
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t k = 0; k < rows[i].size(); ++k)
                grid.setCell(int(k) + 2, int(i) + 1, rows[i][k]);
    }

    // A new writer for each call, given the log's path, the date and shift 2.
    OrderWriter writer(const QDate& date = kDate) {
        return OrderWriter(db, tdb.dir() + QStringLiteral("korvel.log"), date, kShift);
    }

    void write(const std::optional<QStringList>& staff = std::nullopt) {
        writer().write(grid, staff);
    }

    // Quantity, returns, invoice, mark, price, sum, transport and route of the order of a
    // recipient and product; "" when there is none.
    QString order(int shop, int product, const QString& date = QStringLiteral("2024-03-05")) {
        // ifnull marks a missing quantity or returns as "NULL". A missing row makes the scalar an
        // empty string.
        return tdb.scalar(
            QStringLiteral(
                "select ifnull(FKOLVO,'NULL')||'|'||ifnull(fkolob,'NULL')||'|'||FNAKL||'|'||"
                "FUD||'|'||FCENA||'|'||FSUM||'|'||FTRANSPORT||'|'||fmarshrut from TZAKAZ "
                "where FMAGAZIN=? and FTOVAR=? and FDATE=? and FSMENA=?"),
            {shop, product, date, kShift});
    }

    // A stored order of recipient 1, product 10: quantity 5, returns 1, invoice 7, transport 6,
    // route 8, price 1, sum 5.
    void storeOrder(const QString& kolvo = QStringLiteral("5"), int fud = 0) {
        // Transport 6 and route 8 differ from the current 5 and 7, the invoice has spaces around
        // it and the names are old. A write's effect on each field is therefore visible.
        tdb.exec(QStringLiteral("insert into TZAKAZ (FMAGAZIN, FTOVAR, FKOLVO, FTRANSPORT, FUD, "
                                "FDATE, FNAKL, FTOVARD, "
                                "FTRANSPORTD, FMAGAZIND, FSMENA, FCENA, FSUM, fkolob, fmarshrut) "
                                "values (1, 10, ?, 6, ?, '2024-03-05', ' 7 ', 'старый', 'Камаз', "
                                "'старое', 2, 1, 5, 1, 8)"),
                 {Value(Decimal::parse(kolvo).value()), fud});
    }

    QStringList logLines() {
        QFile file(tdb.dir() + QStringLiteral("korvel.log"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        // The text after the last CRLF is an empty piece, which removeLast drops; a missing file
        // gives an empty list.
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    // Every row of the tables that the write changes.
    QString dump() {
        // Every column of every row of the three tables in rowid order, with "/" between tables.
        // Equal dumps show that a refused or undone write changed nothing.
        Dataset rows(QStringLiteral("dump"));
        rows.setFileName(tdb.path());
        QStringList out;
        for (const char* table : {"TZAKAZ", "TRABOTA", "Tdocument"}) {
            rows.query(QStringLiteral("select * from %1 order by rowid").arg(table));
            for (int r = 0; r < rows.recordCount(); ++r)
                for (int c = 0; c < rows.columnCount(); ++c) out << valueText(rows.value(r, c));
            out << QStringLiteral("/");
        }
        return out.join(u'|');
    }

    TestDb tdb;
    Datasets db;
    TStringGrid grid;
};

TEST_F(OrderWriterTest, InsertsEachCellForm) {
    struct Case {
        const char* cell;
        const char* row;
    };
    const Case cases[] = {
        {"5", "5|0|0|0|1.2345|6.1725|5|7"},
        {"5-2", "5|2|0|0|1.2345|6.1725|5|7"},
        {"2,5", "2.5|0|0|0|1.2345|3.0862|5|7"},
        {"5-", "5|NULL|0|0|1.2345|6.1725|5|7"},
        {"1,5", "1.5|0|0|0|1.2345|1.8517|5|7"},
        {"X-2", "0|2|0|0|1.2345|0|5|7"},
        {" 7 ", "7|0|0|0|1.2345|8.6415|5|7"},
        {"5-2,5,1", "5|2.5.1|0|0|1.2345|6.1725|5|7"},
        {"-3", ""},
        {"X", ""},
        {"", ""},
        {"  ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        tdb.exec(QStringLiteral("delete from TZAKAZ"));
        setCells({{QString::fromUtf8(c.cell)}});
        write();
        EXPECT_EQ(order(1, 10), QString::fromUtf8(c.row));
        // An empty expected row means no row at all.
        EXPECT_EQ(tdb.count(QStringLiteral("TZAKAZ")), *c.row ? 1 : 0);
    }
}

TEST_F(OrderWriterTest, InsertCopiesTrimmedNamesDateAndShift) {
    // Row 2 is the second recipient, stored as "Кафе" without its trailing space; the transport's
    // name is trimmed too.
    setCells({{}, {QStringLiteral("4")}});
    write();
    EXPECT_EQ(
        tdb.scalar(QStringLiteral(
            "select FMAGAZIN||'|'||FTOVAR||'|'||FMAGAZIND||'|'||FTOVARD||'|'||FTRANSPORTD||'|'||"
            "FDATE||'|'||FSMENA from TZAKAZ")),
        QStringLiteral("2|10|Кафе|Хлеб|Газель|2024-03-05|2"));
}

TEST_F(OrderWriterTest, UpdatesStoredOrderKeepingInvoiceOnlyForUnchangedQuantity) {
    struct Case {
        const char* stored;
        const char* cell;
        const char* row;
    };
    // An update moves the order to the current transport 5 but keeps route 8. The invoice survives
    // only where the text matches: "5,0" resets it although it equals 5. "-3" and "X-2" update to
    // quantity 0 with those returns, and an empty cell leaves the whole row as stored.
    const Case cases[] = {
        {"5", "5", "5|0|7|0|1.2345|6.1725|5|8"},
        {"5", "5-1", "5|1|7|0|1.2345|6.1725|5|8"},
        {"5", "5-", "5|NULL|7|0|1.2345|6.1725|5|8"},
        {"5", "6", "6|0|0|0|1.2345|7.407|5|8"},
        {"5", "5,0", "5|0|0|0|1.2345|6.1725|5|8"},
        {"5", "-3", "0|3|0|0|1.2345|0|5|8"},
        {"5", "X-2", "0|2|0|0|1.2345|0|5|8"},
        {"2,5", "2,5", "2.5|0|7|0|1.2345|3.0862|5|8"},
        {"5", "X", "0|0|0|0|1.2345|0|5|8"},
        {"0", "X", "0|0|0|0|1.2345|0|5|8"},
        {"5", "", "5|1| 7 |0|1|5|6|8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        tdb.exec(QStringLiteral("delete from TZAKAZ"));
        storeOrder(QString::fromUtf8(c.stored));
        setCells({{QString::fromUtf8(c.cell)}});
        write();
        EXPECT_EQ(order(1, 10), QString::fromUtf8(c.row));
        EXPECT_EQ(tdb.count(QStringLiteral("TZAKAZ")), 1);
    }
}

TEST_F(OrderWriterTest, SoftDeletedOrderIsUpdatedLiveUnderCurrentTransportAndNames) {
    // A deleted stored order is brought back live by the write, with its names taken again from
    // the lists and transport 5. Its sum is 3 × 1.2345 = 3.7035.
    storeOrder(QStringLiteral("5"), 1);
    setCells({{QStringLiteral("3")}});
    write();
    EXPECT_EQ(order(1, 10), QStringLiteral("3|0|0|0|1.2345|3.7035|5|8"));
    EXPECT_EQ(
        tdb.scalar(QStringLiteral("select FMAGAZIND||'|'||FTOVARD||'|'||FTRANSPORTD from TZAKAZ")),
        QStringLiteral("Магазин 1|Хлеб|Газель"));
}

TEST_F(OrderWriterTest, PriceIsZeroWithoutPriceRowAndLivePriceComesFirst) {
    // A newer but deleted price row 9 for product 10 is passed over for the live 1.2345. Products
    // with no price row or an empty price get price 0.
    tdb.exec(QStringLiteral("insert into TRASCEN (FTOVAR, FCENAR, FUD) values (10, 9, 1)"));
    setCells({{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}});
    write();
    EXPECT_EQ(order(1, 10), QStringLiteral("2|0|0|0|1.2345|2.469|5|7"));
    EXPECT_EQ(order(1, 11), QStringLiteral("3|0|0|0|0|0|5|7"));
    EXPECT_EQ(order(1, 12), QStringLiteral("4|0|0|0|0|0|5|7"));
}

TEST_F(OrderWriterTest, ChangedDateWritesNewOrdersAndLeavesLoadedDate) {
    storeOrder();
    setCells({{QStringLiteral("8")}});
    // Another date finds no stored order to update, so a new row is inserted, 8 × 1.2345 = 9.876,
    // and the order of the loaded date stays as it was.
    writer(QDate(2024, 3, 6)).write(grid, std::nullopt);
    EXPECT_EQ(order(1, 10), QStringLiteral("5|1| 7 |0|1|5|6|8"));
    EXPECT_EQ(order(1, 10, QStringLiteral("2024-03-06")),
              QStringLiteral("8|0|0|0|1.2345|9.876|5|7"));
}

TEST_F(OrderWriterTest, WorkRecordsOfTheShiftAreReplaced) {
    const QString records = QStringLiteral(
        "select group_concat(FRAB||':'||ifnull(FKTU,'NULL')) from "
        "(select * from TRABOTA where FDATE='2024-03-05' and FSMENA=2 order by FRAB)");
    const auto reset = [&] {
        tdb.exec(
            QStringLiteral("delete from TRABOTA; insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) "
                           "values (22, '2024-03-05', 2, 3), (22, '2024-03-05', 1, 3)"));
    };
    reset();
    // With no staff list the shift's records are only removed; the record of shift 1 on the same
    // date stays.
    write(std::nullopt);
    EXPECT_EQ(tdb.scalar(records), QString());
    EXPECT_EQ(tdb.count(QStringLiteral("TRABOTA")), 1);  // the other shift's record stays

    reset();
    // Each entry is the staff key, two spaces and a name. KTU comes from the staff list, and
    // worker 21's missing KTU is stored as NULL.
    write(QStringList{QStringLiteral("20  Иванов"), QStringLiteral("21  Петров")});
    EXPECT_EQ(tdb.scalar(records), QStringLiteral("20:1.5,21:NULL"));
}

TEST_F(OrderWriterTest, NewDocumentListsAllOrdersOfTheRecipient) {
    // An order of another transport outside the grid's cells, and a new one of this write.
    tdb.exec(
        QStringLiteral("insert into TZAKAZ (_ID, FMAGAZIN, FTOVAR, FKOLVO, FTRANSPORT, FUD, FDATE, "
                       "FSMENA, fmarshrut) values (40, 1, 99, 2, 6, 0, '2024-03-05', 2, 8)"));
    setCells({{QStringLiteral("5")}});
    write();
    const QString newKey = tdb.scalar(QStringLiteral("select _ID from TZAKAZ where FTOVAR=10"));
    EXPECT_EQ(
        tdb.scalar(QStringLiteral("select group_concat(fpozitions||'|'||fclient||'|'||fdate||'|'||"
                                  "fsmena||'|'||ftransport||'|'||fmarshrut) from Tdocument")),
        QStringLiteral("40,%1|1|2024-03-05|2|5|7").arg(newKey));
}

TEST_F(OrderWriterTest, ExistingDocumentIsUpdatedOnlyForCurrentRoute) {
    // The documents of recipients 2 and 3 are on the current route 7 and get rewritten with the
    // new orders' keys. Recipient 1's document, on route 8, keeps "99".
    tdb.exec(QStringLiteral(
        "insert into Tdocument (fpozitions, fclient, fdate, fsmena, ftransport, fmarshrut) values "
        "('99', 1, '2024-03-05', 2, 5, 8), ('98', 2, '2024-03-05', 2, 5, 7), "
        "('97', 3, '2024-03-05', 2, 5, 7)"));
    setCells({{QStringLiteral("5")}, {QStringLiteral("6")}, {QStringLiteral("7")}});
    write();
    const QString key2 = tdb.scalar(QStringLiteral("select _ID from TZAKAZ where FMAGAZIN=2"));
    const QString key3 = tdb.scalar(QStringLiteral("select _ID from TZAKAZ where FMAGAZIN=3"));
    EXPECT_EQ(tdb.scalar(QStringLiteral(
                  "select group_concat(fpozitions||'|'||fclient||'|'||fmarshrut, ';') "
                  "from (select * from Tdocument order by _id)")),
              QStringLiteral("99|1|8;%1|2|7;%2|3|7").arg(key2, key3));
    // The lists hold the last recipient's document as it was before the write, and the orders
    // that the document now lists.
    ASSERT_EQ(db.Sqldocs.recordCount(), 1);
    EXPECT_EQ(db.Sqldocs.field(QStringLiteral("fpozitions")).asText(), QStringLiteral("97"));
    ASSERT_EQ(db.SqlZAKAZ.recordCount(), 1);
    EXPECT_EQ(db.SqlZAKAZ.field(QStringLiteral("_ID")).asText(), key3);
}

TEST_F(OrderWriterTest, DocumentsListTheOrdersAsTheyStandAfterTheWrite) {
    const auto store = [&](int shop, int product, int transport, int route, int fud) {
        tdb.exec(QStringLiteral("insert into TZAKAZ (FMAGAZIN, FTOVAR, FKOLVO, FTRANSPORT, FUD, "
                                "FDATE, FSMENA, fmarshrut) values (?, ?, 1, ?, ?, '2024-03-05', "
                                "2, ?)"),
                 {shop, product, transport, fud, route});
    };
    // After the write, recipient 1 has three orders on transport 5 and route 7: the moved one, the
    // deleted one and the one of product 99. The order of product 11 stays on route 8.
    store(1, 10, 6, 7, 0);  // updated, so moved to the write's transport: now on the route
    store(1, 10, 5, 7, 1);  // a deleted row of the same cell, left as it is: on the route
    store(1, 11, 5, 8, 0);  // updated, but of another route
    store(1, 99, 5, 7, 0);  // of a product outside the grid
    store(2, 12, 6, 7, 0);  // no cell asks for it: it keeps its transport
    store(4, 10, 5, 7, 0);  // of a recipient outside the grid
    tdb.exec(QStringLiteral(
        "insert into Tdocument (fpozitions, fclient, fdate, fsmena, ftransport, fmarshrut) values "
        "('1', 1, '2024-03-05', 2, 5, 7), ('3', 3, '2024-03-05', 2, 5, 7)"));
    setCells({{QStringLiteral("5"), QStringLiteral("3")}, {QStringLiteral("4")}});
    write();
    const auto keys = [&](int shop, const char* which) {
        return tdb.scalar(QStringLiteral("select group_concat(_ID) from (select _ID from TZAKAZ "
                                         "where FMAGAZIN=? and FDATE='2024-03-05' and FSMENA=2 %1 "
                                         "order by _ID)")
                              .arg(QLatin1String(which)),
                          {shop});
    };
    const QString onRoute = keys(1, "and FTRANSPORT=5 and fmarshrut=7");
    // Three keys joined by commas give two commas.
    EXPECT_EQ(onRoute.count(u','), 2);
    // Recipient 1's document lists its orders of the route, the new one of recipient 2 all of its
    // orders; recipient 3 has none, so its document stays as it was.
    EXPECT_EQ(tdb.scalar(QStringLiteral("select group_concat(fclient||':'||fpozitions, ';') from "
                                        "(select * from Tdocument order by fclient)")),
              QStringLiteral("1:%1;2:%2;3:3").arg(onRoute, keys(2, "")));
}

TEST_F(OrderWriterTest, RepeatedWriteAddsNoRows) {
    // Two orders for recipient 1 and one for recipient 2, giving 3 orders, 2 documents and 1 work
    // record. A second write of the same cells must leave keys, quantities, documents and records
    // exactly as they were.
    setCells({{QStringLiteral("5"), QStringLiteral("1-1")}, {QStringLiteral("2")}});
    const QStringList staff{QStringLiteral("20  Иванов")};
    write(staff);
    const QString snapshot = QStringLiteral(
        "select (select group_concat(_ID||FKOLVO||fkolob) from TZAKAZ)||'/'||"
        "(select group_concat(fpozitions||fclient) from Tdocument)||'/'||"
        "(select group_concat(FRAB||FKTU) from TRABOTA)");
    const QString first = tdb.scalar(snapshot);
    write(staff);
    EXPECT_EQ(tdb.scalar(snapshot), first);
    EXPECT_EQ(tdb.count(QStringLiteral("TZAKAZ")), 3);
    EXPECT_EQ(tdb.count(QStringLiteral("Tdocument")), 2);
    EXPECT_EQ(tdb.count(QStringLiteral("TRABOTA")), 1);
}

TEST_F(OrderWriterTest, AFailureAnywhereRollsTheWholeWriteBackAndLogsOnlyItsCause) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::vector<QString>> cells;
        const char* cause;
    };
    // Each case fails at a different stage: before the rows, in a cell's quantity, in a sum, in a
    // double's range, or at the document insert. Every one must undo all of it, including the
    // work-record replacement that the staff list triggers. A sum of 100 × 10000000000000 is
    // refused as out of range.
    const Case cases[] = {
        {"no current route",
         [&] { db.Sqlmarshrut.query(QStringLiteral("select * from TMARSHRUT where 0")); },
         {{QStringLiteral("6"), QStringLiteral("3")}, {QStringLiteral("4")}},
         "Не выбран маршрут"},
        {"quantity that is no number",
         [] {},
         {{QStringLiteral("5"), QStringLiteral("1,2,3-1")}},
         "Строка 1 «Магазин 1», столбец 2 «Батон»: «1,2,3-1» — не количество"},
        {"sum past the decimal range",
         [&] { tdb.exec(QStringLiteral("insert into TRASCEN (FTOVAR, FCENAR) values (11, 100)")); },
         {{QStringLiteral("5"), QStringLiteral("10000000000000")}},
         "Строка 1 «Магазин 1», столбец 2 «Батон»: «10000000000000» — сумма (цена 100 × "
         "количество) вне допустимого диапазона"},
        {"sum a double cannot hold exactly",
         [] {},
         {{QStringLiteral("500000000000,5")}},
         "Строка 1 «Магазин 1», столбец 1 «Хлеб»: «500000000000,5» — число вне допустимого "
         "диапазона"},
        {"quantity a double cannot hold exactly",
         [] {},
         {{QStringLiteral("5")}, {QStringLiteral("600000000000,5")}},
         "Строка 2 «Кафе», столбец 1 «Хлеб»: «600000000000,5» — число вне допустимого "
         "диапазона"},
        {"document refused",
         [&] {
             tdb.exec(
                 QStringLiteral("create trigger no_document before insert on Tdocument "
                                "begin select raise(abort, 'no'); end"));
         },
         {{QStringLiteral("6"), QStringLiteral("3")}, {QStringLiteral("4")}},
         "Ошибка базы данных (no)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same rows: one stored order, one work record of worker 22 and
        // one document. Any trigger left by a case is dropped first.
        tdb.exec(QStringLiteral(
            "drop trigger if exists no_document; delete from TZAKAZ; delete from TRASCEN "
            "where FTOVAR=11; delete from TRABOTA; delete from Tdocument;"
            "insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) values (22, '2024-03-05', 2, 3);"
            "insert into Tdocument (fpozitions, fclient, fdate, fsmena, ftransport, fmarshrut) "
            "values ('1', 1, '2024-03-05', 2, 5, 7)"));
        storeOrder();
        QFile::remove(tdb.dir() + QStringLiteral("korvel.log"));
        openLists();
        c.change();
        const QString before = dump();
        setCells(c.cells);

        QString cause;
        try {
            // The staff list makes the work records of the shift part of the write, so the dump
            // also shows that TRABOTA was restored.
            write(QStringList{QStringLiteral("20  Иванов")});
        } catch (const OrderWriter::Failure& failure) {
            cause = failure.cause();
            // cancelled() is true here because the transaction had begun; the refusals of a
            // mismatched grid report false.
            EXPECT_TRUE(failure.cancelled());
        }
        EXPECT_EQ(cause, QString::fromUtf8(c.cause));
        EXPECT_EQ(dump(), before);
        // The statements that ran and were undone leave no line.
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].mid(17), QStringLiteral("rollback -- запись сетки отменена: ") +
                                        QString::fromUtf8(c.cause));
    }
    // Nothing is left open: the next write goes through.
    tdb.exec(QStringLiteral("drop trigger no_document"));
    // The cells of the last case still stand. The stored order becomes 6 with invoice 0 and route
    // 8, which shows that no transaction was left open.
    write();
    EXPECT_EQ(order(1, 10), QStringLiteral("6|0|0|0|1.2345|7.407|5|8"));
}

// A failure that ended the transaction itself leaves the rollback nothing to undo: the write is
// refused with its cause all the same, and the rollback's own failure is a warning.
TEST_F(OrderWriterTest, ARollbackThatFindsTheWriteEndedAlreadyWarnsWithItsCause) {
    storeOrder();
    // raise(rollback) ends the transaction inside the trigger, so the writer's own rollback finds
    // none and fails with "no transaction is active". CaughtWarnings collects the resulting
    // warning.
    tdb.exec(
        QStringLiteral("create trigger no_document before insert on Tdocument "
                       "begin select raise(rollback, 'no'); end"));
    setCells({{QStringLiteral("6"), QStringLiteral("3")}, {QStringLiteral("4")}});
    const QString before = dump();
    CaughtWarnings warnings;
    QString cause;
    try {
        write();
    } catch (const OrderWriter::Failure& failure) {
        cause = failure.cause();
    }
    EXPECT_EQ(cause, QStringLiteral("Ошибка базы данных (no)"));
    EXPECT_EQ(dump(), before);
    ASSERT_EQ(warnings.texts().size(), 1) << warnings.texts().join(u'\n').toStdString();
    EXPECT_TRUE(warnings.texts()[0].startsWith(QStringLiteral("order write rollback failed: ")))
        << warnings.texts()[0].toStdString();
    EXPECT_TRUE(warnings.texts()[0].contains(QStringLiteral("no transaction is active")))
        << warnings.texts()[0].toStdString();
}

TEST_F(OrderWriterTest, StatementsAreLoggedInOrderOnceCommitted) {
    storeOrder();
    setCells({{QStringLiteral("6"), QStringLiteral("3-1")}});
    write();
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    // The stamp is 16 characters plus the semicolon, which is why the text after it starts at 17.
    const QRegularExpression stamp(QStringLiteral("^\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d;"));
    for (const QString& line : lines)
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
    // The update sets every column but the route and names _ID=1; FNAKL is '0' because the
    // quantity changed. The insert also carries route 7.
    EXPECT_EQ(lines[0].mid(17),
              QStringLiteral(
                  "update TZAKAZ set FMAGAZIN=1, FTRANSPORT=5, FTOVAR=10, FMAGAZIND='Магазин 1', "
                  "FTRANSPORTD='Газель', FTOVARD='Хлеб', FKOLVO=6, FDATE='2024-03-05', FUD=0, "
                  "FNAKL='0', FSMENA=2, FCENA=1.2345, FSUM=7.407, fkolob=0 where _ID=1"));
    EXPECT_EQ(lines[1].mid(17),
              QStringLiteral(
                  "insert into TZAKAZ (FMAGAZIN, FTRANSPORT, FTOVAR, FMAGAZIND, FTRANSPORTD, "
                  "FTOVARD, FKOLVO, FDATE, FUD, FNAKL, FSMENA, FCENA, FSUM, fkolob, fmarshrut) "
                  "values (1,5,11,'Магазин 1','Газель','Батон',3,'2024-03-05',0,'0',2,0,0,1,7)"));

    // A failing update or insert leaves only the rollback line.
    tdb.exec(QStringLiteral(
        "create trigger no_update before update on TZAKAZ begin select raise(abort, 'no'); end;"
        "create trigger no_insert before insert on TZAKAZ begin select raise(abort, 'no'); end;"));
    EXPECT_THROW(write(), OrderWriter::Failure);
    // The first row's empty cells write nothing, so the insert for the second recipient is the
    // only statement, and it hits no_insert. Each failed write adds one rollback line, 2 + 2 = 4.
    setCells({{QString(), QString()}, {QStringLiteral("1")}});
    EXPECT_THROW(write(), OrderWriter::Failure);
    ASSERT_EQ(logLines().size(), 4);
    for (const QString& line : logLines().mid(2))
        EXPECT_EQ(line.mid(17),
                  QStringLiteral("rollback -- запись сетки отменена: Ошибка базы данных (no)"));
}

TEST_F(OrderWriterTest, AWriteKilledPartWayLeavesNeitherRowsNorLines) {
    storeOrder();
    setCells({{QStringLiteral("6"), QStringLiteral("3")}, {QStringLiteral("4")}});
    const QString before = dump();
    // The write runs in a forked child so that SIGKILL can end it part way without ending the
    // test.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // killed after the first row's statements
        try {
            writer().write(grid, std::nullopt, [](int done, int) {
                // The progress callback gets the number of rows done. After the first row the
                // child kills itself with that row's statements uncommitted.
                if (done == 1) raise(SIGKILL);
            });
        } catch (...) {
        }
        // Reached only if the callback never fires; the child then exits normally and the
        // WIFSIGNALED check fails.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Nothing committed, and no log line either, so the log lines are written only after the
    // commit.
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(logLines(), QStringList());
}

// Of several stored rows of one cell the live one is written, then the newest; an emptied cell
// cancels only a live one, and deleted rows stay as they are.
TEST_F(OrderWriterTest, OfSeveralRowsOfACellTheLiveOneThenTheNewestIsWritten) {
    struct Case {
        const char* what;
        std::vector<int>
            marks;  // FUD of the stored rows of recipient 1 and product 10, oldest first
        const char* cell;
        const char* rows;  // quantity and mark of each row afterwards, oldest first
    };
    // Live rows win over deleted ones, and between equals the newer one wins. A deleted row comes
    // back live when written, even for returns alone. An emptied cell zeroes only a live row and
    // leaves deleted rows untouched.
    const Case cases[] = {
        {"two live rows", {0, 0}, "6", "5:0,6:0"},
        {"a live row and a newer deleted one", {0, 1}, "6", "6:0,5:1"},
        {"a deleted row and a newer live one", {1, 0}, "6", "5:1,6:0"},
        {"two deleted rows: the newer comes back", {1, 1}, "6", "5:1,6:0"},
        {"returns alone bring a deleted row back", {1}, "-3", "0:0"},
        {"emptied: the live row is cancelled", {0, 1}, "X", "0:0,5:1"},
        {"emptied: a deleted row stays", {1}, "X", "5:1"},
        {"emptied: deleted rows stay", {1, 1}, "X", "5:1,5:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tdb.exec(QStringLiteral("delete from TZAKAZ"));
        for (const int mark : c.marks) storeOrder(QStringLiteral("5"), mark);
        setCells({{QString::fromUtf8(c.cell)}});
        write();
        EXPECT_EQ(tdb.scalar(QStringLiteral("select group_concat(FKOLVO||':'||FUD) from "
                                            "(select * from TZAKAZ order by _ID)")),
                  QString::fromUtf8(c.rows));
    }
}

// A row whose mark is empty ranks before the live rows of its cell, whatever their age.
TEST_F(OrderWriterTest, OfSeveralRowsOfACellOneWithoutAMarkIsWrittenFirst) {
    storeOrder();
    // The first row gets an empty mark, then a live and a deleted row are added. The write lands
    // on the unmarked row and sets its mark to 0.
    tdb.exec(QStringLiteral("update TZAKAZ set FUD=NULL"));
    storeOrder();
    storeOrder(QStringLiteral("5"), 1);
    setCells({{QStringLiteral("6")}});
    write();
    EXPECT_EQ(tdb.scalar(QStringLiteral("select group_concat(FKOLVO||':'||FUD) from "
                                        "(select * from TZAKAZ order by _ID)")),
              QStringLiteral("6:0,5:0,5:1"));
}

// The price is that of the product's newest live price row as it stands at the write.
TEST_F(OrderWriterTest, PriceIsTheNewestLiveRowsAtTheWrite) {
    // Product 10 now has a newer live price 2, and product 11 only a deleted price 4, which is
    // still used: 3 × 4 = 12.
    tdb.exec(
        QStringLiteral("insert into TRASCEN (FTOVAR, FCENAR, FUD) values (10, 2, 0), "
                       "(10, 9, 1), (11, 4, 1)"));
    setCells({{QStringLiteral("2"), QStringLiteral("3")}});
    write();
    EXPECT_EQ(order(1, 10), QStringLiteral("2|0|0|0|2|4|5|7"));
    EXPECT_EQ(order(1, 11), QStringLiteral("3|0|0|0|4|12|5|7"));  // only a deleted row
    // The price is read again at each write, so the stored sum follows it: 2 × 3 = 6.
    tdb.exec(QStringLiteral("update TRASCEN set FCENAR=3 where FCENAR=2"));
    write();
    EXPECT_EQ(order(1, 10), QStringLiteral("2|0|0|0|3|6|5|7"));
    // The prices list holds the price rows of the product looked up last.
    ASSERT_EQ(db.SqlRASCEN.recordCount(), 1);
    EXPECT_EQ(db.SqlRASCEN.field(QStringLiteral("FTOVAR")).asInteger(), 11);
}

// The log takes lines only as a regular file; anything else is refused at once, and the orders
// are written all the same. The write runs in a child that is ended if it waits.
TEST_F(OrderWriterTest, ALogThatIsNoRegularFileIsRefusedAtOnceAndTheOrdersAreWritten) {
    const QString log = tdb.dir() + QStringLiteral("korvel.log");
    // A FIFO at the log's place would block a writer that waits for a reader. runInChild ends the
    // child if it runs past its limit, and its result is the child's exit code.
    ASSERT_EQ(mkfifo(QFile::encodeName(log).constData(), 0666), 0);
    setCells({{QStringLiteral("5")}});
    EXPECT_EQ(runInChild(
                  [&] {
                      OrderWriter w = writer();
                      w.write(grid, std::nullopt);
                      // The exit code is 0 only when the writer reports this exact log failure.
                      return w.logFailure() == QStringLiteral("это не файл") ? 0 : 1;
                  },
                  10),
              0);
    // The order is stored all the same, and no side file is left behind.
    EXPECT_EQ(order(1, 10), QStringLiteral("5|0|0|0|1.2345|6.1725|5|7"));
    EXPECT_FALSE(QFile::exists(log + QStringLiteral(".pending")));
}

// A write killed after its commit, as its log lines were being appended (here by the file size
// limit, part way into the first line), has its lines appended whole by the next write, before
// that write's own.
TEST_F(OrderWriterTest, LinesOfAWriteKilledAfterItsCommitAreLoggedByTheNextWrite) {
    const QString log = tdb.dir() + QStringLiteral("korvel.log");
    // Earlier lines, more than the database and the side file hold, so that only the log's
    // append reaches the limit.
    const QByteArray earlier = QByteArray("2024_03_05_07_08;earlier\r\n").repeated(100'000);
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    setCells({{QStringLiteral("6"), QStringLiteral("3")}});
    EXPECT_EQ(runInChild([&] {
                  // SIGXFSZ at its default action kills the child when a write passes the file
                  // size limit. The zero core limit keeps that kill from dumping core.
                  std::signal(SIGXFSZ, SIG_DFL);
                  const rlimit noCore{0, 0};
                  setrlimit(RLIMIT_CORE, &noCore);
                  // Only 10 bytes may be added to the log, part way into the first new line.
                  const rlimit size{rlim_t(earlier.size()) + 10, RLIM_INFINITY};
                  setrlimit(RLIMIT_FSIZE, &size);
                  write();
                  return 0;
              }),
              -1);  // killed
    EXPECT_EQ(order(1, 10), QStringLiteral("6|0|0|0|1.2345|7.407|5|7"));
    // The commit went through and exactly 10 bytes of the first line reached the log; the side
    // file still holds the lines.
    ASSERT_EQ(QFileInfo(log).size(), earlier.size() + 10);
    ASSERT_TRUE(QFile::exists(log + QStringLiteral(".pending")));

    setCells({{QStringLiteral("6"), QStringLiteral("4")}});
    write();
    const QStringList lines = logLines();
    // 100,000 earlier lines plus four new ones: the killed write's two inserts, then this write's
    // two updates. The partial 10 bytes are gone, since the first new line starts with a whole
    // stamp.
    ASSERT_EQ(lines.size(), 100'000 + 4);
    EXPECT_EQ(lines[99'999], QStringLiteral("2024_03_05_07_08;earlier"));
    const QStringList written = lines.mid(100'000);
    for (const auto& [line, start] :
         {std::pair(0, "insert into TZAKAZ"), std::pair(1, "insert into TZAKAZ"),
          std::pair(2, "update TZAKAZ set"), std::pair(3, "update TZAKAZ set")})
        EXPECT_TRUE(written[line].mid(17).startsWith(QString::fromUtf8(start)))
            << written[line].toStdString();
    // The second insert carries quantity 3 of the killed write; the second update carries this
    // write's 4.
    EXPECT_TRUE(written[1].contains(QStringLiteral("FKOLVO, FDATE")) &&
                written[1].contains(QStringLiteral(",3,'2024-03-05'")))
        << written[1].toStdString();
    EXPECT_TRUE(written[3].contains(QStringLiteral("FKOLVO=4,"))) << written[3].toStdString();
    EXPECT_FALSE(QFile::exists(log + QStringLiteral(".pending")));
}

// Lines that an earlier write made ready but that never committed (killed before its commit)
// are dropped, not logged.
TEST_F(OrderWriterTest, LinesOfAWriteThatDidNotCommitAreDropped) {
    const QString log = tdb.dir() + QStringLiteral("korvel.log");
    setCells({{QStringLiteral("6")}});
    write();
    const qint64 version = tdb.scalar(QStringLiteral("pragma user_version")).toLongLong();
    {
        QFile side(log + QStringLiteral(".pending"));
        ASSERT_TRUE(side.open(QIODevice::WriteOnly));
        // The side file's header holds a user_version and the log's size, then the lines. Naming
        // the next version claims a commit that the database never had, so its line must be
        // dropped.
        side.write(QByteArray::number(version + 1) + ' ' +
                   QByteArray::number(QFileInfo(log).size()) +
                   "\n2024_03_05_07_08;update TZAKAZ set FKOLVO=99 where _ID=1\r\n");
    }
    setCells({{QStringLiteral("7")}});
    write();
    const QStringList lines = logLines();
    // Only the first write's insert and this write's update remain.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("FKOLVO=7,"))) << lines[1].toStdString();
    EXPECT_FALSE(QFile::exists(log + QStringLiteral(".pending")));
}

// A write that fails after its lines began going to the side file leaves no side file, and the
// next write logs only its own lines.
TEST_F(OrderWriterTest, AWriteThatFailsAfterItsLinesWereMadeLeavesNoSideFile) {
    const QString log = tdb.dir() + QStringLiteral("korvel.log");
    // The trigger fails the write after its order statements have run and their lines were made.
    tdb.exec(
        QStringLiteral("create trigger no_document before insert on Tdocument "
                       "begin select raise(abort, 'no'); end"));
    setCells({{QStringLiteral("6"), QStringLiteral("3")}, {QStringLiteral("4")}});
    EXPECT_THROW(write(), OrderWriter::Failure);
    EXPECT_FALSE(QFile::exists(log + QStringLiteral(".pending")));

    tdb.exec(QStringLiteral("drop trigger no_document"));
    // The stored order was undone, so "7" is an insert. The log holds the failed write's rollback
    // line, then this insert.
    setCells({{QStringLiteral("7"), QString()}, {QString()}});
    write();
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].mid(17).startsWith(QStringLiteral("rollback -- ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",7,'2024-03-05'"))) << lines[1].toStdString();
    EXPECT_FALSE(QFile::exists(log + QStringLiteral(".pending")));
}

TEST_F(OrderWriterTest, RowsAndColumnsGoToTheRecipientAndProductTheyName) {
    // Lists re-sorted after the load, names in another letter case.
    db.Sqlmagazin.query(QStringLiteral("select * from TMAGAZIN where FUD<>1 order by FINT desc"));
    db.SqlNomenkl.query(QStringLiteral("select * from TNOMENKL order by FINT desc"));
    grid.setCell(0, 1, QStringLiteral("МАГАЗИН 1"));
    setCells({{QStringLiteral("5"), QStringLiteral("6")}});
    write();
    EXPECT_EQ(order(1, 10), QStringLiteral("5|0|0|0|1.2345|6.1725|5|7"));
    EXPECT_EQ(order(1, 11), QStringLiteral("6|0|0|0|0|0|5|7"));
    // The recipients list is left on the last grid row's recipient, 3.
    EXPECT_EQ(db.Sqlmagazin.field(QStringLiteral("_ID")).asInteger(), 3);  // the last grid row's
}

TEST_F(OrderWriterTest, SameNamesPairByPositionWhileTheListsLineUp) {
    // Product 13 repeats a product's name and recipient 5 repeats a recipient's in another letter
    // case. Both are paired by their position in the lists.
    tdb.exec(
        QStringLiteral("insert into TNOMENKL (_ID, FDESCR, FUD, FINT) values (13, 'Хлеб', 0, 4);"
                       "insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (5, 'КАФЕ', 0, '5')"));
    openLists();
    loadGrid();
    // A product added after the load stands after the grid's columns.
    tdb.exec(
        QStringLiteral("insert into TNOMENKL (_ID, FDESCR, FUD, FINT) values (14, 'Хлеб', 0, 9)"));
    // Product 14, with FINT 9, sorts after every grid column, so the columns still line up with
    // the list.
    db.SqlNomenkl.query(QStringLiteral("select * from TNOMENKL where FUD<>1 order by FINT"));
    // Column 5 is product 13 and row 4 is recipient 5, stored under the list's "КАФЕ".
    setCells({{QStringLiteral("1"), {}, {}, QStringLiteral("4")},
              {QStringLiteral("2")},
              {},
              {QStringLiteral("3")}});
    write();
    EXPECT_EQ(tdb.scalar(QStringLiteral(
                  "select group_concat(FMAGAZIN||':'||FTOVAR||':'||FKOLVO||':'||FMAGAZIND, ';') "
                  "from (select * from TZAKAZ order by _ID)")),
              QStringLiteral("1:10:1:Магазин 1;1:13:4:Магазин 1;2:10:2:Кафе;5:10:3:КАФЕ"));
}

TEST_F(OrderWriterTest, GridThatNoLongerMatchesTheListsIsRefusedWithItsCause) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::optional<QStringList> staff;
        const char* cause;
    };
    // Each refusal comes before any change: row and column numbers count from the first recipient
    // row and product column. A name that no longer matches, is missing from the list, or is
    // repeated once positions disagree is refused, as is an unknown worker or a KTU that is no
    // number.
    const Case cases[] = {
        {"recipient renamed since the load", [&] { grid.setCell(0, 2, QStringLiteral("Кафе 2")); },
         std::nullopt, "Строка 2 «Кафе 2»: нет в списке получателей"},
        {"recipients list shows deleted ones in another order",
         [&] { db.Sqlmagazin.query(QStringLiteral("select * from TMAGAZIN order by _ID desc")); },
         std::nullopt, "Строка 3 «Ларёк»: в списке получателей это имя не одно"},
        {"product filtered out",
         [&] { db.SqlNomenkl.query(QStringLiteral("select * from TNOMENKL where _ID=10")); },
         std::nullopt, "Столбец 2 «Батон»: нет в списке изделий"},
        {"a header named twice once the lists no longer line up",
         [&] { grid.setCell(3, 0, QStringLiteral("хлеб")); }, std::nullopt,
         "Столбец 1 «Хлеб»: это имя в сетке не одно"},
        {"worker not in the staff list",
         [&] { db.Sqlschtat.query(QStringLiteral("select * from TSCHTAT where _ID=20")); },
         QStringList{QStringLiteral("20  Иванов"), QStringLiteral("22  Сидоров")},
         "Работник «22  Сидоров»: нет в списке штата"},
        {"worker's KTU is no number",
         [&] {
             tdb.exec(QStringLiteral("update TSCHTAT set FKTU='1,2,3' where _ID=22"));
             db.Sqlschtat.query(QStringLiteral("select * from TSCHTAT"));
         },
         QStringList{QStringLiteral("22  Сидоров")}, "Работник «22  Сидоров»: КТУ не число"},
    };
    tdb.exec(QStringLiteral(
        "insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) values (22, '2024-03-05', 2, 3)"));
    const QString before = dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openLists();
        loadGrid();
        setCells({{QStringLiteral("5")}});
        c.change();
        QString cause;
        try {
            write(c.staff);
        } catch (const OrderWriter::Failure& failure) {
            cause = failure.cause();
            // These refusals come before the transaction, so cancelled() is false, the dump is
            // unchanged and no log file is created.
            EXPECT_FALSE(failure.cancelled());
        }
        EXPECT_EQ(cause, QString::fromUtf8(c.cause));
        EXPECT_EQ(dump(), before);
    }
    EXPECT_FALSE(QFile::exists(tdb.dir() + QStringLiteral("korvel.log")));
}

TEST_F(OrderWriterTest, QuestionNamesRouteAndTransportAndListsMustHaveCurrentRows) {
    // Moving the transport list to row 6 changes the name in the question. The route's trailing
    // space is trimmed there.
    db.SqlTRANSPORT.locate(QStringLiteral("_ID"), 6);
    EXPECT_EQ(writer().confirmationText(),
              QStringLiteral(
                  "Дата, смена, фильтр, маршрут-Север, транспорт - Камаз ,  указаны правильно? "
                  "ПРОВЕРЬТЕ ПЕРЕД ПЕЧАТЬЮ!!"));
    EXPECT_TRUE(writer().listsReady());
    // An empty transport or recipients list makes listsReady false.
    db.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT where 0"));
    EXPECT_FALSE(writer().listsReady());
    db.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT"));
    db.Sqlmagazin.query(QStringLiteral("select * from TMAGAZIN where 0"));
    EXPECT_FALSE(writer().listsReady());
}

}  // namespace

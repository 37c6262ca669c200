#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "data/Datasets.h"
#include "orders/OrderWriter.h"
#include "support/TestDb.h"
#include "widgets/TStringGrid.h"

namespace {

const QDate kDate(2024, 3, 5);
const int kShift = 2;

// Recipients 1 "Магазин 1", 2 "Кафе", 3 "Ларёк"; products 10 "Хлеб" (price 1.2345), 11 "Батон"
// (no price row) and 12 "Булка" (an empty price); transport 5 " Газель " (current) and 6; routes 7
// "Север" (current) and 8; staff 20 (KTU 1.5), 21 (no KTU), 22 (KTU 0.8). A deleted recipient 4
// "ларёк".
class OrderWriterTest : public ::testing::Test {
  protected:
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
        db.setFileName(tdb.path());
        openLists();
        loadGrid();
    }

    void openLists() {
        db.Sqlmagazin.query(QStringLiteral("select * from TMAGAZIN where FUD<>1 order by FINT"));
        db.SqlNomenkl.query(QStringLiteral("select * from TNOMENKL where FUD<>1 order by FINT"));
        db.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT where FUD<>1"));
        db.Sqlmarshrut.query(QStringLiteral("select * from TMARSHRUT where FUD<>1"));
        db.Sqlschtat.query(QStringLiteral("select * from TSCHTAT where FUD=0 order by FSTRING"));
    }

    // The grid as a load lays it out: recipient names down column 0, product names across row 0.
    void loadGrid() {
        grid.setRowCount(db.Sqlmagazin.recordCount() + 1);
        grid.setColCount(db.SqlNomenkl.recordCount() + 2);
        for (int i = 0; i < db.Sqlmagazin.recordCount(); ++i)
            grid.setCell(0, i + 1, valueText(db.Sqlmagazin.value(i, 2)).trimmed());
        for (int j = 0; j < db.SqlNomenkl.recordCount(); ++j)
            grid.setCell(j + 2, 0, valueText(db.SqlNomenkl.value(j, 2)).trimmed());
    }

    // Order cells, one list per grid row from row 1.
    void setCells(const std::vector<std::vector<QString>>& rows) {
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t k = 0; k < rows[i].size(); ++k)
                grid.setCell(int(k) + 2, int(i) + 1, rows[i][k]);
    }

    OrderWriter writer(const QDate& date = kDate) {
        return OrderWriter(db, tdb.dir() + QStringLiteral("korvel.log"), date, kShift);
    }

    void write(const std::optional<QStringList>& staff = std::nullopt) {
        writer().write(grid, staff);
    }

    // Quantity, returns, invoice, mark, price, sum, transport and route of the order of a
    // recipient and product; "" when there is none.
    QString order(int shop, int product, const QString& date = QStringLiteral("2024-03-05")) {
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
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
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
        EXPECT_EQ(tdb.count(QStringLiteral("TZAKAZ")), *c.row ? 1 : 0);
    }
}

TEST_F(OrderWriterTest, InsertCopiesTrimmedNamesDateAndShift) {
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
    const Case cases[] = {
        {"5", "5", "5|0|7|0|1.2345|6.1725|5|8"},
        {"5", "5-1", "5|1|7|0|1.2345|6.1725|5|8"},
        {"5", "5-", "5|NULL|7|0|1.2345|6.1725|5|8"},
        {"5", "6", "6|0|0|0|1.2345|7.407|5|8"},
        {"5", "5,0", "5|0|0|0|1.2345|6.1725|5|8"},
        {"5", "-3", "0|3|0|0|1.2345|0|5|8"},
        {"5", "X-2", "0|2|0|0|1.2345|0|5|8"},
        {"2,5", "2,5", "2.5|0|7|0|1.2345|3.0862|5|8"},
        {"5", "X", "5|1| 7 |0|1|5|6|8"},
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
    storeOrder(QStringLiteral("5"), 1);
    setCells({{QStringLiteral("3")}});
    write();
    EXPECT_EQ(order(1, 10), QStringLiteral("3|0|0|0|1.2345|3.7035|5|8"));
    EXPECT_EQ(
        tdb.scalar(QStringLiteral("select FMAGAZIND||'|'||FTOVARD||'|'||FTRANSPORTD from TZAKAZ")),
        QStringLiteral("Магазин 1|Хлеб|Газель"));
}

TEST_F(OrderWriterTest, PriceIsZeroWithoutPriceRowAndLivePriceComesFirst) {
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
    write(std::nullopt);
    EXPECT_EQ(tdb.scalar(records), QString());
    EXPECT_EQ(tdb.count(QStringLiteral("TRABOTA")), 1);  // the other shift's record stays

    reset();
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
    tdb.exec(QStringLiteral(
        "insert into Tdocument (fpozitions, fclient, fdate, fsmena, ftransport, fmarshrut) values "
        "('99', 1, '2024-03-05', 2, 5, 8), ('98', 2, '2024-03-05', 2, 5, 7)"));
    setCells({{QStringLiteral("5")}, {QStringLiteral("6")}});
    write();
    const QString key2 = tdb.scalar(QStringLiteral("select _ID from TZAKAZ where FMAGAZIN=2"));
    EXPECT_EQ(tdb.scalar(QStringLiteral(
                  "select group_concat(fpozitions||'|'||fclient||'|'||fmarshrut, ';') "
                  "from (select * from Tdocument order by _id)")),
              QStringLiteral("99|1|8;%1|2|7").arg(key2));
}

TEST_F(OrderWriterTest, RepeatedWriteAddsNoRows) {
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

TEST_F(OrderWriterTest, WithoutRouteTheFirstInsertFailsAfterEarlierStatements) {
    tdb.exec(
        QStringLiteral("insert into TRABOTA (FRAB, FDATE, FSMENA) values (20, '2024-03-05', 2)"));
    storeOrder();
    db.Sqlmarshrut.query(QStringLiteral("select * from TMARSHRUT where 0"));
    setCells({{QStringLiteral("6"), QStringLiteral("3")}, {QStringLiteral("4")}});
    EXPECT_THROW(write(), std::exception);
    EXPECT_EQ(tdb.count(QStringLiteral("TRABOTA")), 0);
    EXPECT_EQ(order(1, 10), QStringLiteral("6|0|0|0|1.2345|7.407|5|8"));
    EXPECT_EQ(tdb.count(QStringLiteral("TZAKAZ")), 1);
    EXPECT_EQ(tdb.count(QStringLiteral("Tdocument")), 0);
    EXPECT_EQ(logLines().size(), 1);
}

TEST_F(OrderWriterTest, QuantityThatIsNoNumberStopsBeforeItsStatement) {
    setCells({{QStringLiteral("5"), QStringLiteral("1,2,3-1")}, {QStringLiteral("4")}});
    EXPECT_THROW(write(QStringList{QStringLiteral("20  Иванов")}), std::exception);
    EXPECT_EQ(order(1, 10), QStringLiteral("5|0|0|0|1.2345|6.1725|5|7"));
    EXPECT_EQ(tdb.count(QStringLiteral("TZAKAZ")), 1);
    EXPECT_EQ(tdb.count(QStringLiteral("TRABOTA")), 0);
    EXPECT_EQ(logLines().size(), 1);
}

TEST_F(OrderWriterTest, LogsUpdateBeforeAndInsertAfterRunning) {
    storeOrder();
    setCells({{QStringLiteral("6"), QStringLiteral("3-1")}});
    write();
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression stamp(QStringLiteral("^\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d;"));
    for (const QString& line : lines)
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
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

    // A failing update keeps its line; a failing insert has none.
    tdb.exec(QStringLiteral(
        "create trigger no_update before update on TZAKAZ begin select raise(abort, 'no'); end;"
        "create trigger no_insert before insert on TZAKAZ begin select raise(abort, 'no'); end;"));
    EXPECT_THROW(write(), std::exception);
    EXPECT_EQ(logLines().size(), 3);
    setCells({{QString(), QString()}, {QStringLiteral("1")}});
    EXPECT_THROW(write(), std::exception);
    EXPECT_EQ(logLines().size(), 3);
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
    EXPECT_EQ(db.Sqlmagazin.field(QStringLiteral("_ID")).asInteger(), 3);  // the last grid row's
}

TEST_F(OrderWriterTest, GridThatNoLongerMatchesTheListsChangesNothing) {
    const auto check = [&](const char* what, const std::function<void()>& change,
                           const std::optional<QStringList>& staff = std::nullopt) {
        SCOPED_TRACE(what);
        tdb.exec(
            QStringLiteral("delete from TRABOTA; insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) "
                           "values (22, '2024-03-05', 2, 3)"));
        openLists();
        loadGrid();
        setCells({{QStringLiteral("5")}});
        change();
        EXPECT_THROW(write(staff), std::exception);
        EXPECT_EQ(tdb.count(QStringLiteral("TZAKAZ")), 0);
        EXPECT_EQ(tdb.scalar(QStringLiteral("select group_concat(FRAB||':'||FKTU) from TRABOTA")),
                  QStringLiteral("22:3"));
    };
    check("recipient renamed since the load",
          [&] { grid.setCell(0, 2, QStringLiteral("Кафе 2")); });
    check("recipients list shows deleted ones",
          [&] { db.Sqlmagazin.query(QStringLiteral("select * from TMAGAZIN")); });
    check("product filtered out",
          [&] { db.SqlNomenkl.query(QStringLiteral("select * from TNOMENKL where _ID=10")); });
    check(
        "worker not in the staff list",
        [&] { db.Sqlschtat.query(QStringLiteral("select * from TSCHTAT where _ID=20")); },
        QStringList{QStringLiteral("20  Иванов"), QStringLiteral("22  Сидоров")});
    check(
        "worker's KTU is no number",
        [&] {
            tdb.exec(QStringLiteral("update TSCHTAT set FKTU='1,2,3' where _ID=22"));
            db.Sqlschtat.query(QStringLiteral("select * from TSCHTAT"));
        },
        QStringList{QStringLiteral("22  Сидоров")});
}

TEST_F(OrderWriterTest, QuestionNamesRouteAndTransportAndListsMustHaveCurrentRows) {
    db.SqlTRANSPORT.locate(QStringLiteral("_ID"), 6);
    EXPECT_EQ(writer().confirmationText(),
              QStringLiteral(
                  "Дата, смена, фильтр, маршрут-Север, транспорт - Камаз ,  указаны правильно? "
                  "ПРОВЕРЬТЕ ПЕРЕД ПЕЧАТЬЮ!!"));
    EXPECT_TRUE(writer().listsReady());
    db.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT where 0"));
    EXPECT_FALSE(writer().listsReady());
    db.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT"));
    db.Sqlmagazin.query(QStringLiteral("select * from TMAGAZIN where 0"));
    EXPECT_FALSE(writer().listsReady());
}

}  // namespace

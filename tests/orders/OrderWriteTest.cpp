/*
 * Drives the order tab through its widgets, end to end. SetUp builds the catalogs and one stored
 * order, logs in and shows the form. Each test loads the grid, edits cells as an operator would
 * and presses the write button with a scripted answer to the confirmation question. It then checks
 * the dialogs shown, the progress steps, the print buttons and the rows left in the database and
 * the log. `write` clears the recorded dialogs before each press, so `dlg.shown` always refers to
 * that press alone.
 */
#include <sqlite3.h>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "app/SettingsTab.h"
#include "catalogs/CatalogsTab.h"
#include "orders/OrderFixture.h"
#include "support/Expect.h"
#include "widgets/CheckListBox.h"
#include "widgets/DBEdit.h"

namespace {

// The success message. Every failure message starts with kFailed, and its cause follows after a
// newline, as the checks in the failure test build it.
const QString kWritten = QStringLiteral("Записано.");
const QString kFailed =
    QStringLiteral("Не записано! Возможно не задан КТУ работника в справочнике штата");

// Recipients "Астра" and "Береза", products "Батон" and "Хлеб" (price 2.5), transport "Газель",
// route "Север", workers "Иванов" and "Петров" (who has a work record of the shift), and a stored
// order of "Астра" for "Батон" with invoice 3; logged in, staff and ingredient accounting on.
class OrderWriteTest : public OrderFixture {
  protected:
    // All rows are inserted before login(), and both accounting boxes are checked before the form
    // is shown; every test relies on this state.
    void SetUp() override {
        addTransport(QStringLiteral("Газель"));
        addRoute(QStringLiteral("Север"), QStringLiteral("1,2"));
        astra = addRecipient(QStringLiteral("Астра"), 1);
        bereza = addRecipient(QStringLiteral("Береза"), 2);
        baton = addProduct(QStringLiteral("Батон"), 1);
        khleb = addProduct(QStringLiteral("Хлеб"), 2);
        // Only the second product gets a price row, so the stored order of the first product is
        // written back with price 0 and sum 0.
        db.exec(QStringLiteral("insert into TRASCEN (FTOVAR, FCENAR, FUD) values (?, 2.5, 0)"),
                {khleb});
        addWorker(QStringLiteral("Иванов"));
        // Only the second worker has a work record of the shift, which is the one the load checks
        // in the staff list.
        addWork(addWorker(QStringLiteral("Петров")));
        // The stored order has quantity 4, returns 0, mark 0 and invoice '3' for the first
        // recipient and the first product.
        db.exec(QStringLiteral(
                    "insert into TZAKAZ (FMAGAZIN, FTOVAR, FMAGAZIND, FTOVARD, FKOLVO, FDATE, "
                    "FSMENA, FUD, FNAKL, FTRANSPORT, fmarshrut, fkolob) "
                    "values (?, ?, 'Астра', 'Батон', 4, ?, 1, 0, '3', 1, 1, 0)"),
                {astra, baton, kDate});
        login();
        form->settings->chbx_personal->setChecked(true);
        form->settings->chbx_ingredient->setChecked(true);
        form->show();
        // ASSERT in SetUp ends the test at once if the window never appears, since the mouse
        // clicks in `type` need a visible viewport.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Types into a cell as the operator does: select it, open the editor, type, finish.
    void type(int col, int row, const QString& keys) {
        // Clicking the cell's centre selects it. F2 opens the editor and Delete clears the old
        // text, so the keys replace it rather than append. Return commits, and an empty `keys`
        // therefore empties the cell, which the grid then shows as "X".
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
                          grid().cellRect(col, row).center());
        QTest::keyClick(&grid(), Qt::Key_F2);
        QTest::keyClick(&grid(), Qt::Key_Delete);
        QTest::keyClicks(&grid(), keys);
        QTest::keyClick(&grid(), Qt::Key_Return);
    }

    // Queues the answer the confirmation dialog will get before the button is clicked. With false,
    // only the question is shown and nothing is written.
    void write(bool answer = true) {
        dlg.shown.clear();
        dlg.answers.push_back(answer);
        tab().SpeedButton2->click();
    }

    // Gives the first column of the first result row as text, so group_concat queries turn whole
    // tables into one comparable string.
    QString rows(const QString& sql, const std::vector<Value>& params = {}) {
        return db.scalar(sql, params);
    }

    // Only all three print buttons enabled together counts as enabled; the tests treat this as the
    // sign that a write went through.
    bool printingEnabled() {
        return tab().SpeedButton3->isEnabled() && tab().SpeedButton18->isEnabled() &&
               tab().SpeedButton11->isEnabled();
    }

    qint64 astra = 0, bereza = 0, baton = 0, khleb = 0;
};

TEST_F(OrderWriteTest, LoadEditAndWriteInTheWindow) {
    load();
    ASSERT_EQ(grid().cell(2, 1), QStringLiteral("4"));
    // Column 3, row 2 is the second recipient's second product. "6-1" is quantity 6 with returns
    // 1, which gives sum 6 × 2.5 = 15 in the check below.
    type(3, 2, QStringLiteral("6-1"));
    ASSERT_EQ(grid().cell(3, 2), QStringLiteral("6-1"));
    // Index 0 is the first worker. With the second worker already checked by the load, the write
    // leaves two work records, "1:1,2:1".
    tab().CheckListBox1->setChecked(0, true);  // Иванов, beside Петров checked by the load

    write();

    ASSERT_EQ(dlg.shown.size(), 2u);
    EXPECT_EQ(dlg.shown[0].caption, QStringLiteral("Запись заявок"));
    EXPECT_EQ(dlg.shown[0].text,
              QStringLiteral("Дата, смена, фильтр, маршрут-Север, транспорт - Газель ,  указаны "
                             "правильно? ПРОВЕРЬТЕ ПЕРЕД ПЕЧАТЬЮ!!"));
    EXPECT_EQ(dlg.shown[1].text, kWritten);
    // The progress shows one step per grid row after the title, "1/2" and "2/2" for the two
    // recipients.
    EXPECT_EQ(dlg.steps,
              QStringList({QStringLiteral("Запись заявок"), QStringLiteral("1/2 Строка 1 из 2"),
                           QStringLiteral("2/2 Строка 2 из 2")}));
    EXPECT_TRUE(printingEnabled());
    EXPECT_TRUE(tab().SpeedButton2->isEnabled());
    EXPECT_EQ(grid().cell(3, 2), QStringLiteral("6-1"));

    EXPECT_EQ(rows(QStringLiteral(
                  "select group_concat(FMAGAZIND||':'||FTOVARD||':'||FKOLVO||':'||fkolob||':'||"
                  "FNAKL||':'||FCENA||':'||FSUM, ';') from (select * from TZAKAZ order by _ID)")),
              QStringLiteral("Астра:Батон:4:0:3:0:0;Береза:Хлеб:6:1:0:2.5:15"));
    EXPECT_EQ(rows(QStringLiteral("select group_concat(FRAB||':'||FKTU) from TRABOTA")),
              QStringLiteral("1:1,2:1"));
    EXPECT_EQ(
        rows(QStringLiteral("select group_concat(fpozitions||':'||fclient, ';') from Tdocument")),
        QStringLiteral("1:%1;2:%2").arg(astra).arg(bereza));
    // This write leaves exactly two CRLF-ended lines in the log.
    QFile log(db.dir() + QStringLiteral("korvel.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("\r\n"), 2);

    // The lists read again: all live prices, the shift's work records, the last recipient's orders.
    EXPECT_EQ(form->db.SqlRASCEN.recordCount(), 1);
    EXPECT_EQ(form->db.SqlRABOTA.recordCount(), 2);
    ASSERT_EQ(form->db.SqlZAKAZ.recordCount(), 1);
    EXPECT_EQ(form->db.SqlZAKAZ.field(QStringLiteral("FMAGAZIN")).asInteger(), bereza);
}

// The load and the write walk the recipients; the recipients' name box shows where they end,
// not every row on the way.
TEST_F(OrderWriteTest, LoadAndWriteMoveTheBooksViewsOnceNotRowByRow) {
    // A third recipient makes the load and the write pass through rows in between. The spy counts
    // each change of the recipients' name box.
    addRecipient(QStringLiteral("Вишня"), 3);
    QSignalSpy names(form->catalogs->DBEdit2, &QLineEdit::textChanged);
    load();
    EXPECT_EQ(names.count(), 1);
    // Column 2, row 3 is the third recipient's first product, so the write ends on the same
    // recipient as the load and the name box need not change.
    type(2, 3, QStringLiteral("2"));
    names.clear();
    write();
    EXPECT_EQ(dlg.texts(QStringLiteral("message")), QStringList{kWritten});
    EXPECT_EQ(names.count(), 0);
    EXPECT_EQ(form->catalogs->DBEdit2->text(), QStringLiteral("Вишня"));
}

TEST_F(OrderWriteTest, UntouchedCellWritesBackEveryStoredDecimal) {
    // Four decimal places in both quantity and returns. A write of untouched cells must keep them
    // and the invoice '3' as stored.
    db.exec(QStringLiteral("update TZAKAZ set FKOLVO=1.2345, fkolob=0.0005"));
    load();
    write();
    EXPECT_EQ(rows(QStringLiteral("select FKOLVO||':'||fkolob||':'||FNAKL from TZAKAZ")),
              QStringLiteral("1.2345:0.0005:3"));
}

TEST_F(OrderWriteTest, AnswerNoChangesNothing) {
    load();
    // setCell changes the cell without the editor, which is enough here because the answer No
    // stops the write before anything is read.
    grid().setCell(3, 2, QStringLiteral("6"));
    write(false);
    EXPECT_EQ(dlg.shown.size(), 1u);
    EXPECT_EQ(db.count(QStringLiteral("TZAKAZ")), 1);
    EXPECT_EQ(db.count(QStringLiteral("TRABOTA")), 1);
    EXPECT_FALSE(printingEnabled());
}

TEST_F(OrderWriteTest, WithoutTransportAsksToFillTheBooks) {
    load();
    grid().setCell(3, 2, QStringLiteral("6"));
    // No transport is marked deleted, so this query leaves the transport list empty and the write
    // stops with a request to fill the catalogs.
    form->db.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT where FUD=1"));
    write();
    ASSERT_EQ(dlg.shown.size(), 2u);
    EXPECT_EQ(dlg.shown[1].text, QStringLiteral("Заполните справочники!"));
    EXPECT_EQ(db.count(QStringLiteral("TZAKAZ")), 1);
    EXPECT_EQ(db.count(QStringLiteral("TRABOTA")), 1);
    EXPECT_FALSE(printingEnabled());
}

TEST_F(OrderWriteTest, AnEmptiedCellCancelsItsStoredOrder) {
    load();
    ASSERT_EQ(grid().cell(2, 1), QStringLiteral("4"));
    // Emptying a stored cell zeroes its order: quantity, returns, invoice and sum go to 0, and the
    // row stays live. Emptying a cell that was never stored writes no row, so one row remains.
    type(2, 1, QString());  // Астра's "Батон", stored with invoice 3
    type(3, 1, QString());  // Астра's "Хлеб", never stored
    ASSERT_EQ(grid().cell(2, 1), QStringLiteral("X"));
    ASSERT_EQ(grid().cell(3, 1), QStringLiteral("X"));
    write();
    ASSERT_EQ(dlg.shown.size(), 2u);
    EXPECT_EQ(dlg.shown[1].text, kWritten);
    EXPECT_EQ(rows(QStringLiteral("select group_concat(FTOVARD||':'||FKOLVO||':'||fkolob||':'||"
                                  "FNAKL||':'||FSUM||':'||FUD) from TZAKAZ")),
              QStringLiteral("Батон:0:0:0:0:0"));
    load();
    // After a reload the cancelled order shows as "0" and the never-stored cell stays empty.
    EXPECT_EQ(rowCells(1).mid(2), QStringList({QStringLiteral("0"), QString()}));
}

// A deleted order shows as an empty cell; emptying that cell leaves it deleted, and a live order
// of a cell is the one that an emptied cell cancels.
TEST_F(OrderWriteTest, AnEmptiedCellLeavesADeletedOrderAsItIs) {
    // Stores a deleted order (FUD 1) with quantity 7, returns 1, invoice '5', price 2.5 and sum
    // 17.5. The first recipient gets the first product and any other recipient the second.
    const auto storeDeleted = [&](qint64 shop, const char* name, const char* product) {
        db.exec(QStringLiteral(
                    "insert into TZAKAZ (FMAGAZIN, FTOVAR, FMAGAZIND, FTOVARD, FKOLVO, FDATE, "
                    "FSMENA, FUD, FNAKL, FTRANSPORT, fmarshrut, fkolob, FCENA, FSUM) "
                    "values (?, ?, ?, ?, 7, ?, 1, 1, '5', 1, 1, 1, 2.5, 17.5)"),
                {shop, shop == astra ? baton : khleb, QString::fromUtf8(name),
                 QString::fromUtf8(product), kDate});
    };
    storeDeleted(bereza, "Береза", "Хлеб");  // the only order of its cell
    storeDeleted(astra, "Астра", "Батон");   // beside the live one, and newer
    const QString orders = QStringLiteral(
        "select group_concat(FMAGAZIND||':'||FTOVARD||':'||FKOLVO||':'||fkolob||':'||FNAKL||':'||"
        "FSUM||':'||FUD, ';') from (select * from TZAKAZ order by _ID)");
    load();
    // Row 2 holds only the deleted order, so both of its cells load empty.
    ASSERT_EQ(rowCells(2).mid(2), QStringList({QString(), QString()}));
    type(3, 2, QString());
    type(2, 1, QString());
    ASSERT_EQ(grid().cell(3, 2), QStringLiteral("X"));
    ASSERT_EQ(grid().cell(2, 1), QStringLiteral("X"));
    write();
    EXPECT_EQ(dlg.texts(QStringLiteral("message")), QStringList{kWritten});
    // Only the live order of the first recipient is zeroed; both deleted rows keep their quantity
    // 7, invoice and sum.
    EXPECT_EQ(rows(orders), QStringLiteral("Астра:Батон:0:0:0:0:0;Береза:Хлеб:7:1:5:17.5:1;"
                                           "Астра:Батон:7:1:5:17.5:1"));
}

// The log's lines go only into a regular file: a link at its place is refused, with a message
// after the orders are written.
TEST_F(OrderWriteTest, ALinkAtTheLogsPlaceIsRefusedAfterTheOrdersAreWritten) {
    const QString log = db.dir() + QStringLiteral("korvel.log");
    const QString settings = db.dir() + QStringLiteral("korvel_l.ini");
    const QByteArray kept = readAll(settings);
    // The log's place becomes a symbolic link to the settings file. Appending through it would
    // change that file, which the check of `kept` rules out.
    ASSERT_TRUE(QFile::link(settings, log));
    load();
    type(3, 2, QStringLiteral("6"));
    write();
    // Both messages appear: the success, then the refusal naming the log's path. The order itself
    // is stored with quantity 6.
    EXPECT_EQ(dlg.texts(QStringLiteral("message")),
              QStringList({kWritten, QStringLiteral("Заявки записаны в базу, но журнал %1 "
                                                    "записать не удалось: это ссылка, а не файл")
                                         .arg(log)}));
    EXPECT_EQ(rows(QStringLiteral("select FKOLVO from TZAKAZ where FMAGAZIN=?"), {bereza}),
              QStringLiteral("6"));
    EXPECT_EQ(readAll(settings), kept);
    EXPECT_TRUE(QFileInfo(log).isSymLink());
}

TEST_F(OrderWriteTest, AFailureNamesItsCauseAndNothingIsWritten) {
    sqlite3* other = nullptr;
    // A second connection to the same file holds the locks that two of the cases need.
    ASSERT_EQ(sqlite3_open(db.path().toUtf8().constData(), &other), SQLITE_OK);
    const auto otherRuns = [&](const char* sql) {
        // Returns a closure that runs `sql` on the second connection when a case applies it. `sql`
        // is captured by value, so the closure keeps its own copy of the pointer.
        return [&, sql] { ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), 0); };
    };
    const auto fillTheDisk = [&] {
        // Every order row now needs a page of its own, and the file may not grow.
        db.exec(QStringLiteral("update TTRANSPORT set FDESCR=?"), {QString(5000, u'Г')});
        form->db.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT"));
        // Capping max_page_count at the current page count means no page can be added, so the
        // write's longer rows cannot find room.
        form->db.Sqlexe.execSql(QStringLiteral("pragma max_page_count=") +
                                db.scalar(QStringLiteral("pragma page_count")));
    };
    const QString locked =
        QStringLiteral("База данных занята другой программой (database is locked)");
    struct Case {
        const char* what;
        QString typed;  // into Береза's "Хлеб"
        std::function<void()> change;
        QString cause;
        bool rolledBack;  // the transaction began and was undone
    };
    // rolledBack is false where the transaction can never begin, an exclusive lock or a read-only
    // connection. There the log file is never created.
    const Case cases[] = {
        {"no current route", QStringLiteral("100"),
         [&] { form->db.Sqlmarshrut.query(QStringLiteral("select * from TMARSHRUT where FUD=1")); },
         QStringLiteral("Не выбран маршрут"), true},
        {"two commas", QStringLiteral("5,,5"), [] {},
         QStringLiteral("Строка 2 «Береза», столбец 2 «Хлеб»: «5,,5» — не количество"), true},
        {"sum past the decimal range", QStringLiteral("100"),
         [&] { db.exec(QStringLiteral("update TRASCEN set FCENAR=99999999999999"), {}); },
         QStringLiteral("Строка 2 «Береза», столбец 2 «Хлеб»: «100» — сумма (цена 99999999999999 × "
                        "количество) вне допустимого диапазона"),
         true},
        {"locked by another program", QStringLiteral("100"), otherRuns("begin exclusive"), locked,
         false},
        {"read by another program until the commit", QStringLiteral("100"),
         otherRuns("begin; select count(*) from TZAKAZ"), locked, true},
        {"disk full", QStringLiteral("100"), fillTheDisk,
         QStringLiteral("Диск заполнен: базе данных не хватает места (database or disk is full)"),
         true},
        {"read-only", QStringLiteral("100"),
         [&] { form->db.Sqlexe.execSql(QStringLiteral("pragma query_only=1")); },
         QStringLiteral("База данных открыта только для чтения (attempt to write a readonly "
                        "database)"),
         false},
    };
    // With no busy timeout, a lock held by the other connection fails the write at once instead of
    // making it wait.
    form->db.Sqlexe.execSql(QStringLiteral("pragma busy_timeout=0"));
    const QString log = db.dir() + QStringLiteral("korvel.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load();
        // Changing the stored order from 4 to 5 gives every case something that must be undone;
        // each case then expects "4:3" unchanged.
        type(2, 1, QStringLiteral("5"));
        type(3, 2, c.typed);
        // Removing the log first leaves only the lines of this case's write.
        QFile::remove(log);
        c.change();
        write();
        // Each change is undone for every case, whether or not it applied. The rollback on the
        // other connection just fails when it holds no transaction.
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        db.exec(QStringLiteral("update TRASCEN set FCENAR=2.5"));
        form->db.Sqlexe.execSql(QStringLiteral("pragma query_only=0"));
        form->db.Sqlexe.execSql(QStringLiteral("pragma max_page_count=1000000"));
        form->db.Sqlmarshrut.query(QStringLiteral("select * from TMARSHRUT where FUD<>1"));

        ASSERT_EQ(dlg.shown.size(), 2u);
        EXPECT_EQ(dlg.shown[1].text.toStdString(),
                  (kFailed + u'\n' + c.cause +
                   QStringLiteral("\nЗапись отменена: в базе ничего не изменилось."))
                      .toStdString());
        EXPECT_FALSE(printingEnabled());
        EXPECT_EQ(db.scalar(QStringLiteral("select FKOLVO||':'||FNAKL from TZAKAZ")),
                  QStringLiteral("4:3"));
        EXPECT_EQ(db.count(QStringLiteral("TZAKAZ")), 1);
        EXPECT_EQ(db.count(QStringLiteral("TRABOTA")), 1);
        const QByteArray logged = readAll(log);
        if (c.rolledBack)
            EXPECT_EQ(logged.mid(17).toStdString(),
                      (QStringLiteral("rollback -- запись сетки отменена: ") + c.cause + "\r\n")
                          .toStdString());
        else
            EXPECT_FALSE(QFile::exists(log));
    }
    sqlite3_close(other);
}

TEST_F(OrderWriteTest, SameNamesWriteRightAfterALoadAndAMismatchNamesItsColumn) {
    // A second product and a third recipient share names with existing ones. Column 4 and row 3
    // are therefore the new product and the new recipient.
    const qint64 khleb2 = addProduct(QStringLiteral("Хлеб"), 3);
    const qint64 bereza2 = addRecipient(QStringLiteral("Береза"), 3);
    load();
    type(4, 3, QStringLiteral("7"));
    write();
    ASSERT_EQ(dlg.shown.size(), 2u);
    EXPECT_EQ(dlg.shown[1].text, kWritten);
    EXPECT_EQ(db.scalar(QStringLiteral("select FMAGAZIN||':'||FTOVAR||':'||FKOLVO from TZAKAZ "
                                       "where FKOLVO=7")),
              QStringLiteral("%1:%2:7").arg(bereza2).arg(khleb2));

    // Reversed, the product list no longer lines up with the grid's columns, so the repeated name
    // cannot be paired by position. Column numbers in the message count from the first product
    // column.
    form->db.SqlNomenkl.query(QStringLiteral("select * from TNOMENKL order by FINT desc"));
    write();
    ASSERT_EQ(dlg.shown.size(), 2u);
    EXPECT_EQ(dlg.shown[1].text,
              kFailed + QStringLiteral("\nСтолбец 2 «Хлеб»: это имя в сетке не одно"));
}

TEST_F(OrderWriteTest, StaffAccountingOffWritesNoWorkRecords) {
    load();
    tab().CheckListBox1->setChecked(0, true);
    // With staff accounting off, the write removes the shift's existing work record and adds none,
    // even for the checked workers.
    form->settings->chbx_personal->setChecked(false);
    write();
    ASSERT_EQ(dlg.shown.size(), 2u);
    EXPECT_EQ(dlg.shown[1].text, kWritten);
    EXPECT_EQ(db.count(QStringLiteral("TRABOTA")), 0);
}

}  // namespace

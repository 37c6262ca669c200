/*
 * Implements the fixture's helpers. Each add* method runs one parameterised insert into a program
 * table through insert, which returns the new rowid. login, load and copyTemplates drive the
 * program as a user would, clicking the tab's buttons with password and answers queued in dlg
 * beforehand. The constructor writes an empty settings file and only then opens the program.
 */
#include "orders/OrderFixture.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>

// The lambda writes the settings file before open(), so the program starts from it; podbor is
// taken from the opened program, which relies on form being declared before podbor.
OrderFixture::OrderFixture()
    : form([this] {
          writeIni("");
          return open();
      }()),
      podbor(form.windows().f_podbor.get()) {}

// SQLite's last_insert_rowid gives the rowid of the latest insert on this connection, so it is
// read right after exec.
qint64 OrderFixture::insert(const QString& sql, const std::vector<Value>& params) {
    db.exec(sql, params);
    return db.scalar(QStringLiteral("select last_insert_rowid()")).toLongLong();
}

qint64 OrderFixture::addRecipient(const QString& name, int order, int deleted) {
    return insert(QStringLiteral("insert into TMAGAZIN (FDESCR, FINT, FUD) values (?, ?, ?)"),
                  {name, QString::number(order), deleted});
}

qint64 OrderFixture::addProduct(const QString& name, int order, int deleted) {
    return insert(QStringLiteral("insert into TNOMENKL (FDESCR, FINT, FUD) values (?, ?, ?)"),
                  {name, order, deleted});
}

qint64 OrderFixture::addTransport(const QString& name) {
    return insert(QStringLiteral("insert into TTRANSPORT (FDESCR, FUD) values (?, 0)"), {name});
}

qint64 OrderFixture::addRoute(const QString& name, const QString& clients) {
    return insert(
        QStringLiteral("insert into TMARSHRUT (FGROUP, FDESCR, FCLIENTS, FUD) values (1, ?, ?, 0)"),
        {name, clients});
}

qint64 OrderFixture::addWorker(const QString& name) {
    return insert(QStringLiteral("insert into TSCHTAT (FSTRING, FUD, FKTU) values (?, 0, 1)"),
                  {name});
}

void OrderFixture::addWork(qint64 worker, const QString& date, int shift) {
    insert(QStringLiteral("insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) values (?, ?, ?, 1)"),
           {worker, date, shift});
}

qint64 OrderFixture::addOrder(qint64 recipientId, const QString& recipient, const QString& product,
                              const Value& quantity, const Value& returns, const QString& date,
                              int shift, int deleted) {
    return insert(
        QStringLiteral("insert into TZAKAZ (FMAGAZIN, FMAGAZIND, FTOVARD, FKOLVO, fkolob, "
                       "FDATE, FSMENA, FUD, FNAKL) values (?, ?, ?, ?, ?, ?, ?, ?, '0')"),
        {recipientId, recipient, product, quantity, returns, date, shift, deleted});
}

void OrderFixture::copyTemplates() {
    // Copies each .lrf template into the program folder; QFile::copy does not overwrite, so a
    // template already there fails the test.
    const QDir templates(QStringLiteral(KORVEL_TEMPLATES_DIR));
    for (const QString& name : templates.entryList({QStringLiteral("*.lrf")}))
        ASSERT_TRUE(QFile::copy(templates.filePath(name), db.dir() + name));
}

void OrderFixture::login() {
    // The password is queued before the click because the login dialog takes it from
    // dlg.passwords; shown is cleared afterwards so tests count only their own dialogs.
    dlg.passwords.push_back(QStringLiteral("Baker-1"));
    tab().SpeedButton10->click();
    ASSERT_TRUE(form->state.LoggedIn);
    dlg.shown.clear();
}

// The date and shift are set before the click, and the answer queued for the question load asks
// first.
void OrderFixture::load(bool answer) {
    tab().DateEdit3->setDate(QDate::fromString(kDate, Qt::ISODate));
    tab().SpinEdit1->setValue(1);
    dlg.answers.push_back(answer);
    tab().SpeedButton1->click();
}

QStringList OrderFixture::rowCells(int row) {
    QStringList cells;
    // Every column is read, so row 0 gives the header texts.
    for (int col = 0; col < grid().colCount(); ++col) cells << grid().cell(col, row);
    return cells;
}

#include "orders/OrderFixture.h"

#include "widgets/CheckListBox.h"

#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>

OrderFixture::OrderFixture() {
    form = std::make_unique<TForm1>();
    form->state.ProgramDir = db.dir();
    form->db.setFileName(db.path());
    podbor = std::make_unique<Tf_podbor>(*form);
    form->f_podbor = podbor.get();
}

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
    return insert(QStringLiteral("insert into TZAKAZ (FMAGAZIN, FMAGAZIND, FTOVARD, FKOLVO, fkolob, "
                                 "FDATE, FSMENA, FUD, FNAKL) values (?, ?, ?, ?, ?, ?, ?, ?, '0')"),
                  {recipientId, recipient, product, quantity, returns, date, shift, deleted});
}

void OrderFixture::login() {
    Datasets& d = form->db;
    d.Sqlmagazin.query(QStringLiteral("select * from TMAGAZIN where FUD=0 order by FINT"));
    d.Sqlmarshrut.query(QStringLiteral("select * from TMARSHRUT where FUD<>1"));
    d.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT where FUD<>1"));
    d.SqlNomenkl.query(QStringLiteral("select * from TNOMENKL where FUD=0"));
    d.Sqlschtat.query(QStringLiteral("select * from TSCHTAT where FUD=0 order by FSTRING"));
    CheckListBox& staff = *tab().CheckListBox1;
    staff.clear();
    for (int i = 0; i < d.Sqlschtat.recordCount(); ++i) {
        d.Sqlschtat.moveTo(i);
        staff.addCheckItem(d.Sqlschtat.field(QStringLiteral("_ID")).asText() + QStringLiteral("  ") +
                           d.Sqlschtat.field(QStringLiteral("FSTRING")).asText());
    }
    form->state.LoggedIn = true;
    tab().SpeedButton1->setEnabled(true);
}

void OrderFixture::load(bool answer) {
    tab().DateEdit3->setDate(QDate::fromString(kDate, Qt::ISODate));
    tab().SpinEdit1->setValue(1);
    dlg.answers.push_back(answer);
    tab().SpeedButton1->click();
}

QStringList OrderFixture::rowCells(int row) {
    QStringList cells;
    for (int col = 0; col < grid().colCount(); ++col) cells << grid().cell(col, row);
    return cells;
}

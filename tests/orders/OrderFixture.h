#pragma once

#include <QDate>

#include "orders/OrderTab.h"
#include "orders/SelectionWindow.h"
#include "support/ShellFixture.h"
#include "widgets/TStringGrid.h"

// The program started over a fresh program folder with an empty settings file, with helpers
// that store reference rows and orders and log in.
class OrderFixture : public ShellTest {
  protected:
    OrderFixture();

    static inline const QString kDate = QStringLiteral("2024-03-15");

    // Stored rows; each returns its key.
    qint64 addRecipient(const QString& name, int order = 0, int deleted = 0);
    qint64 addProduct(const QString& name, int order = 0, int deleted = 0);
    qint64 addTransport(const QString& name);
    qint64 addRoute(const QString& name, const QString& clients);
    qint64 addWorker(const QString& name);
    void addWork(qint64 worker, const QString& date = kDate, int shift = 1);
    qint64 addOrder(qint64 recipientId, const QString& recipient, const QString& product,
                    const Value& quantity, const Value& returns = Decimal(),
                    const QString& date = kDate, int shift = 1, int deleted = 0);

    // The default report templates into the program folder.
    void copyTemplates();
    // Logs in with the installation's default password.
    void login();
    // Presses "Загрузить" for kDate and shift 1 and answers its question.
    void load(bool answer = true);

    TStringGrid& grid() { return *form->orders->StringGrid1; }
    OrderTab& tab() { return *form->orders; }
    // The cells of one row from column 0 to the last.
    QStringList rowCells(int row);

    // Runs an insert; returns the new row's key.
    qint64 insert(const QString& sql, const std::vector<Value>& params);

    ScopedDialogs& dlg = dialogs;
    Program form;
    Tf_podbor* podbor;
};

/*
 * Implements the papers fixture's helpers. addBooks fills the transport, recipient and product
 * books and logs in. addWrittenOrder inserts an order row of kDate whose description columns are
 * copied from the books by key. loadAndWrite loads the grid, writes it with a yes queued for the
 * question, and clears the dialogs shown.
 */
#include "reports/PapersFixture.h"

#include <QPushButton>

void PapersFixture::addBooks(int recipients, ProductsShown products) {
    copyTemplates();
    gazel = addTransport(QStringLiteral("Газель"));
    kamaz = addTransport(QStringLiteral("Камаз"));
    astra = addRecipient(QStringLiteral("Астра"), 1);
    bereza = addRecipient(QStringLiteral("Береза"), 2);
    if (recipients > 2) vishnya = addRecipient(QStringLiteral("Вишня"), 3);
    const bool batonFirst = products == ProductsShown::BatonFirst;
    // Baton is inserted first and so keeps the lower key either way; only the shown order, 1 or 2,
    // swaps with `products`.
    baton = addProduct(QStringLiteral("Батон"), batonFirst ? 1 : 2);
    khleb = addProduct(QStringLiteral("Хлеб"), batonFirst ? 2 : 1);
    login();
}

qint64 PapersFixture::addWrittenOrder(const WrittenOrder& o) {
    // The product, transport and recipient keys are bound twice: once as stored keys and once to
    // fetch the FDESCR texts for FTOVARD, FTRANSPORTD and FMAGAZIND.
    return insert(
        QStringLiteral(
            "insert into TZAKAZ (FMAGAZIN, FTOVAR, FKOLVO, FTRANSPORT, FUD, FDATE, FNAKL, "
            "FTOVARD, FTRANSPORTD, FMAGAZIND, FSMENA, FCENA, FSUM, fkolob) values "
            "(?, ?, ?, ?, ?, ?, '0', (select FDESCR from TNOMENKL where _ID = ?), "
            "(select FDESCR from TTRANSPORT where _ID = ?), "
            "(select FDESCR from TMAGAZIN where _ID = ?), ?, ?, ?, ?)"),
        {o.recipient, o.product, o.quantity, o.transport, o.deleted, kDate, o.product, o.transport,
         o.recipient, o.shift, o.price, o.sum, o.returns});
}

void PapersFixture::loadAndWrite(const QAbstractButton* enabled) {
    load();
    // The answer is queued before the click, because the write asks during it.
    dlg.answers.push_back(true);
    tab().SpeedButton2->click();
    ASSERT_TRUE(enabled->isEnabled()) << enabled->objectName().toStdString();
    // Dialogs from loading and writing are dropped, so the test checks only those it causes
    // itself.
    dlg.shown.clear();
}

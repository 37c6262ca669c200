#pragma once

#include "orders/OrderFixture.h"

class QAbstractButton;

// The books that the papers of a day are made from, as each test asks for them, and the order
// rows that the papers list.
class PapersFixture : public OrderFixture {
  protected:
    enum class ProductsShown { BatonFirst, KhlebFirst };

    // The default templates in the program folder; transports "Газель" (current) and "Камаз";
    // of the recipients "Астра", "Береза" and "Вишня" the first `recipients`, shown in that
    // order; products "Батон" and "Хлеб" (in that key order), shown as `products` says; logged
    // in.
    void addBooks(int recipients, ProductsShown products);

    // An order row of kDate as the write stores it.
    struct WrittenOrder {
        qint64 transport = 0;
        qint64 recipient = 0;
        qint64 product = 0;
        Value quantity;
        Value price;
        Value sum;
        Value returns;
        int shift = 1;
        int deleted = 0;
    };
    // Returns its key.
    qint64 addWrittenOrder(const WrittenOrder& order);

    // Loads the (empty) grid of kDate, shift 1, and writes it, answering both questions; the
    // write must enable `enabled`.
    void loadAndWrite(const QAbstractButton* enabled);

    qint64 gazel = 0, kamaz = 0, astra = 0, bereza = 0, vishnya = 0, baton = 0, khleb = 0;
};

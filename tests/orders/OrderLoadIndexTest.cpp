#include "orders/OrderFixture.h"

namespace {

class OrderLoadIndexTest : public OrderFixture {};

// The orders' index reads a date and shift by recipient key; the grid must still take the orders
// in the order they were written, so that the later of two orders of one cell stays in it.
TEST_F(OrderLoadIndexTest, TheLaterOrderOfACellWinsWhateverItsRecipientKey) {
    addTransport(QStringLiteral("Газель"));
    addRecipient(QStringLiteral("Колос"));
    addProduct(QStringLiteral("Батон"));
    addOrder(9, QStringLiteral("Колос"), QStringLiteral("Батон"), Decimal::fromInt(1));
    addOrder(4, QStringLiteral("Колос"), QStringLiteral("Батон"), Decimal::fromInt(2));
    login();
    load();
    EXPECT_EQ(rowCells(1), (QStringList{"Колос", "4", "2"}));
}

}  // namespace

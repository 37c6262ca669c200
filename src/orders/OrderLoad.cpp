#include "orders/OrderTab.h"

void OrderTab::SpeedButton1Click() {}

void OrderTab::DBGrid12CellClick() {}

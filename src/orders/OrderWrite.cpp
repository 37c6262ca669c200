#include "orders/OrderTab.h"

void OrderTab::SpeedButton2Click() {}

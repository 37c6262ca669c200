#include "orders/OrderTab.h"

void OrderTab::StringGrid1DrawCell(QPainter&, int, int, const QRect&) {}
void OrderTab::StringGrid1SelectCell(int, int, bool&) {}
void OrderTab::StringGrid1EditingDone() {}
void OrderTab::StringGrid1Enter() {}
void OrderTab::StringGrid1KeyDown(QKeyEvent*) {}
void OrderTab::StringGrid1KeyPress(QChar&) {}
void OrderTab::SpeedButton17Click() {}

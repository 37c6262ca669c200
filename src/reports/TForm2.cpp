/*
 * Builds the route grid window with only its object name, title and starting geometry.
 */
#include "reports/TForm2.h"

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Маршрутная сетка"));
    setGeometry(111, 91, 929, 569);
}

/*
 * Builds the invoice batch window with only its object name and title.
 */
#include "reports/Tf_print_n.h"

Tf_print_n::Tf_print_n(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("f_print_n"));
    setWindowTitle(QStringLiteral("Печать накладных"));
}

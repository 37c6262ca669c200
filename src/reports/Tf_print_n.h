#pragma once

#include <QWidget>

// The invoice batch window "Печать накладных"; created hidden at start-up.
class Tf_print_n : public QWidget {
    Q_OBJECT
  public:
    explicit Tf_print_n(QWidget* parent = nullptr);
};

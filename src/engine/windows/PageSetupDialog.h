#pragma once

#include <QDialog>

#include "engine/Template.h"

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

// Paper, orientation and margins of a template's page.
class PageSetupDialog : public QDialog {
    Q_OBJECT
  public:
    explicit PageSetupDialog(const PageSettings& page, QWidget* parent = nullptr);
    // The settings as the dialog shows them.
    PageSettings page() const;

  private:
    QComboBox* paper_;
    QRadioButton *portrait_, *landscape_;
    QDoubleSpinBox *left_, *top_, *right_, *bottom_;
};

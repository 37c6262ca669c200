#pragma once

#include "context/Tab.h"

class QLabel;
class QPlainTextEdit;
class QWidget;

// The "Сервис" tab: a short guide and a picture.
class ServiceTab : public Tab {
  public:
    explicit ServiceTab(QWidget* page);

    QPlainTextEdit* Memo3;
    QLabel* Image1;
};

#pragma once

class QLabel;
class QPlainTextEdit;
class QWidget;

// The "Сервис" tab: a short guide and a picture.
class ServiceTab {
  public:
    explicit ServiceTab(QWidget* page);

    QPlainTextEdit* Memo3;
    QLabel* Image1;
};

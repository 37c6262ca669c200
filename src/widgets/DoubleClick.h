#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

// Calls a handler on every double click with the left button on a widget.
class DoubleClick : public QObject {
    Q_OBJECT
  public:
    DoubleClick(QObject* watched, std::function<void()> handler)
        : QObject(watched), handler_(std::move(handler)) {
        watched->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> handler_;
};

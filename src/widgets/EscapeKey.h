#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Esc (without modifiers) that no control of a window took runs the window's closing action:
// an open cell editor or list keeps its own use of the key. Owned by the window.
class EscapeKey : public QObject {
    Q_OBJECT
  public:
    EscapeKey(QWidget* window, std::function<void()> action);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> action_;
};

#pragma once

#include <QApplication>
#include <QSet>

// The application object: errors thrown from event handlers (key, mouse, resize and the like)
// stop at the event loop and are shown in the standard error dialog. An error thrown while a
// widget paints is shown after the paint, never from inside it, and once: while the widget's
// paints keep failing it is not shown again. Every window opens within the available area of its
// screen, and its controls without a name or caption are named by their hints.
class Application : public QApplication {
    Q_OBJECT
  public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    bool paint(QObject* receiver, QEvent* event);
    void showing(QObject* receiver);

    QSet<QObject*> failingPaints_;  // widgets whose last paint failed
};

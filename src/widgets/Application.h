#pragma once

#include <QApplication>

// The application object: errors thrown from event handlers (paint, key, resize and the like)
// stop at the event loop and are shown in the standard error dialog.
class Application : public QApplication {
  public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include "support/RunTests.h"
#include "widgets/Application.h"

// Every test with windows runs offscreen with one application object, on two screens: 1280 x 1024
// (the primary) and 1024 x 768 right of it. A watchdog fails the running test and closes any real
// modal dialog, so that no test ever waits on one.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORVEL_SCREENS_FILE);
    Application app(argc, argv);
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a real modal dialog appeared: " << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    watchdog.start(200);
    return runTests(argc, argv);
}

#include <gtest/gtest.h>

#include <QLocale>
#include <QMessageBox>
#include <QTimer>

#include "widgets/Application.h"

// Every test runs offscreen with one application object. A watchdog fails the running test and
// closes any real modal dialog, so that no test ever waits on one.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a real modal dialog appeared: " << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    watchdog.start(200);
    return RUN_ALL_TESTS();
}

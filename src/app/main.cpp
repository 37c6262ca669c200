#include "widgets/Application.h"

#include <QWidget>

int main(int argc, char** argv) {
    Application app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("korvel"));
    window.resize(1019, 731);
    window.show();
    return app.exec();
}

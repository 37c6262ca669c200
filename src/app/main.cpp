/*
 * Builds the application, the Russian texts and the windows, shows the main window, then runs the
 * event loop.
 */
#include "app/RussianTexts.h"
#include "app/TForm1.h"
#include "app/Windows.h"
#include "widgets/Application.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    RussianTexts russian;
    Windows windows;
    windows.Form1->show();
    return app.exec();
}

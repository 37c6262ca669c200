#include "app/DialogButtons.h"
#include "app/TForm1.h"
#include "app/Windows.h"
#include "widgets/Application.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    TranslateDialogButtons buttons;
    app.installTranslator(&buttons);
    Windows windows;
    windows.Form1->show();
    return app.exec();
}

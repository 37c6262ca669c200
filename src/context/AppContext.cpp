/*
 * Binds the shared context to the main window, its datasets and window state.
 */
#include "context/AppContext.h"

AppContext::AppContext(QWidget& mainWindow, Datasets& datasets, WindowState& windowState)
    : window(mainWindow), db(datasets), state(windowState) {}

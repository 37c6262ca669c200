#pragma once

#include <QObject>

#include "context/OpenEdits.h"
#include "context/SettingsModel.h"
#include "context/WindowState.h"
#include "context/WorkingDay.h"
#include "data/Datasets.h"

class QWidget;
class Printing;
class Settings;
class Tf_podbor;

// What the parts of the main window share: the datasets, the window-wide state, the settings,
// the working day, the printing service and the signals of what crosses from one part to
// another. The main window owns all of it and hands this to each tab and small window.
class AppContext : public QObject {
    Q_OBJECT
  public:
    AppContext(QWidget& mainWindow, Datasets& datasets, WindowState& windowState);

    QWidget& window;  // the main window: its place on the screen
    Datasets& db;
    WindowState& state;
    SettingsModel settings;
    WorkingDay day;
    OpenEdits edits;          // the book records being edited or inserted
    Settings* ini = nullptr;  // the settings file chosen at start-up
    Printing* printing = nullptr;
    QWidget* tabs = nullptr;         // the main tab control
    Tf_podbor* selection = nullptr;  // the selection window, once created

  signals:
    // The staff book was written: the order tab's staff list is built anew.
    void staffListChanged();
    // "Сохранить настройки" stored the settings: the options take effect.
    void settingsSaved();
};

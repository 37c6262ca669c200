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
    OpenEdits edits;  // the book records being edited or inserted

    // Four parts come after the context, since they are built with it or found later: the main
    // tab control and the printing service once the main window has made them, the settings file
    // once start-up has found the program folder, the selection window when the small windows
    // are created. Each setter is called once, by the one that creates the part; the getters are
    // for after that.
    void setTabs(QWidget& tabs) { tabs_ = &tabs; }
    void setPrinting(Printing& printing) { printing_ = &printing; }
    void setIni(Settings& ini) { ini_ = &ini; }
    void setSelection(Tf_podbor& selection) { selection_ = &selection; }
    QWidget& tabs() const { return *tabs_; }
    Printing& printing() const { return *printing_; }
    Settings& ini() const { return *ini_; }
    Tf_podbor& selection() const { return *selection_; }

  signals:
    // The staff book was written: the order tab's staff list is built anew.
    void staffListChanged();
    // "Сохранить настройки" stored the settings: the options take effect.
    void settingsSaved();

  private:
    QWidget* tabs_ = nullptr;
    Printing* printing_ = nullptr;
    Settings* ini_ = nullptr;
    Tf_podbor* selection_ = nullptr;
};

#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "app/TForm1.h"
#include "app/Windows.h"
#include "context/ProgramDir.h"
#include "support/Files.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

// The program's windows created as the start-up creates them, used through the main window;
// ending the program only runs the given function.
class Program {
  public:
    explicit Program(std::function<void()> terminate);
    TForm1* get() const { return windows_->Form1.get(); }
    TForm1* operator->() const { return get(); }
    TForm1& operator*() const { return *get(); }
    Windows& windows() const { return *windows_; }

  private:
    std::unique_ptr<Windows> windows_;
};

// Shows every tab of the main window in turn, and every sub-tab that the options leave visible,
// calling `visit` with the captions of what is shown ("Справочники / Транспорт").
void visitEveryTab(TForm1& form, const std::function<void(const QString& where)>& visit);

// A fresh program folder (database, default password "Baker-1", optionally a settings file) and
// a fresh working directory, with scripted dialogs; the windows are created by open().
class ShellTest : public ::testing::Test {
  protected:
    static constexpr const char* kDefault = "Baker-1";

    ShellTest();
    ~ShellTest() override;

    QString programIni() const { return db.dir() + kSettingsFile; }
    QString workIni() const { return work.path() + QLatin1Char('/') + kSettingsFile; }
    void writeIni(const QByteArray& text) { writeAll(programIni(), text); }

    // Starts the program's windows; each call counts its ending in `terminated`.
    Program open();

    // Presses "Вход" and types the text (nothing: the box is cancelled).
    bool login(TForm1& form, std::optional<QString> typed);

    TestDb db;
    QTemporaryDir work;
    ScopedDialogs dialogs;
    int terminated = 0;

  private:
    QString oldCwd_;
};

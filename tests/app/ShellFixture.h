#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/ProgramDir.h"
#include "app/TForm1.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

// A fresh program folder (database, default password "Baker-1", optionally a settings file) and
// a fresh working directory; the main window is created by open().
class ShellTest : public ::testing::Test {
  protected:
    static constexpr const char* kDefault = "Baker-1";

    void SetUp() override {
        setProgramFolder(db.dir());
        writeFile(db.dir() + QStringLiteral("korvel_default_password"), "Baker-1\n");
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(work.path());
    }

    void TearDown() override {
        QDir::setCurrent(oldCwd_);
        setProgramFolder(QString());
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString programIni() const { return db.dir() + QStringLiteral("korvel_l.ini"); }
    QString workIni() const { return work.path() + QStringLiteral("/korvel_l.ini"); }
    void writeIni(const QByteArray& text) { writeFile(programIni(), text); }

    std::unique_ptr<TForm1> open() {
        auto form = std::make_unique<TForm1>();
        form->terminate = [this] { ++terminated; };
        return form;
    }

    // Presses "Вход" and types the text (nothing: the box is cancelled).
    bool login(TForm1& form, std::optional<QString> typed);

    TestDb db;
    QTemporaryDir work;
    ScopedDialogs dialogs;
    int terminated = 0;

  private:
    QString oldCwd_;
};

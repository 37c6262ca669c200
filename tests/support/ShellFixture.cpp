#include "support/ShellFixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include "orders/OrderTab.h"

Program::Program(std::function<void()> terminate) : windows_(std::make_unique<Windows>()) {
    windows_->Form1->terminate = std::move(terminate);
}

ShellTest::ShellTest() {
    setProgramFolder(db.dir());
    writeFile(db.dir() + kDefaultPasswordFile, "Baker-1\n");
    oldCwd_ = QDir::currentPath();
    QDir::setCurrent(work.path());
}

ShellTest::~ShellTest() {
    QDir::setCurrent(oldCwd_);
    setProgramFolder(QString());
}

void ShellTest::writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ShellTest::readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Program ShellTest::open() {
    return Program([this] { ++terminated; });
}

bool ShellTest::login(TForm1& form, std::optional<QString> typed) {
    dialogs.passwords.push_back(std::move(typed));
    form.orders->SpeedButton10->click();
    return form.state.LoggedIn;
}

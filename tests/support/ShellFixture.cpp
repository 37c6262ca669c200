/*
 * Program owns the windows and replaces ending the program with a callback. ShellTest points the
 * program folder at a fresh database and the working directory at a temporary one, and restores
 * both at teardown.
 */
#include "support/ShellFixture.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>

#include "orders/OrderTab.h"

Program::Program(std::function<void()> terminate) : windows_(std::make_unique<Windows>()) {
    windows_->Form1->terminate = std::move(terminate);
}

void visitEveryTab(TForm1& form, const std::function<void(const QString& where)>& visit) {
    QTabWidget* tabs = form.PageControl1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) continue;
        tabs->setCurrentIndex(i);
        // Only the first nested tab control of a page is walked; a page without one is visited
        // once under its own caption.
        const auto inner = tabs->widget(i)->findChildren<QTabWidget*>();
        if (inner.empty()) {
            visit(tabs->tabText(i));
            continue;
        }
        for (int j = 0; j < inner[0]->count(); ++j) {
            if (!inner[0]->isTabVisible(j)) continue;
            inner[0]->setCurrentIndex(j);
            visit(tabs->tabText(i) + QStringLiteral(" / ") + inner[0]->tabText(j));
        }
    }
}

ShellTest::ShellTest() {
    setProgramFolder(db.dir());
    writeAll(db.dir() + kDefaultPasswordFile, "Baker-1\n");
    oldCwd_ = QDir::currentPath();
    QDir::setCurrent(work.path());
}

ShellTest::~ShellTest() {
    QDir::setCurrent(oldCwd_);
    setProgramFolder(QString());
}

Program ShellTest::open() {
    return Program([this] { ++terminated; });
}

bool ShellTest::login(TForm1& form, std::optional<QString> typed) {
    // The password box opened by the button takes this queued answer; nullopt makes it cancel, so
    // the login should fail.
    dialogs.passwords.push_back(std::move(typed));
    form.orders->SpeedButton10->click();
    return form.state.LoggedIn;
}

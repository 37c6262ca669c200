#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "widgets/Dialogs.h"

namespace {

QWidget* activeParent() { return QApplication::activeWindow(); }

class QtDialogs final : public Dialogs {
  public:
    void message(const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                        QMessageBox::Ok, activeParent());
        box.exec();
    }

    bool question(const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton,
                        activeParent());
        QPushButton* yes = box.addButton(QStringLiteral("&Да"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&Нет"), QMessageBox::NoRole);
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }

    std::optional<QString> password(const QString& caption, const QString& prompt) override {
        QInputDialog box(activeParent());
        box.setWindowTitle(caption);
        box.setLabelText(prompt);
        box.setTextEchoMode(QLineEdit::Password);
        box.setOkButtonText(QStringLiteral("OK"));
        box.setCancelButtonText(QStringLiteral("Отмена"));
        if (box.exec() != QDialog::Accepted) return std::nullopt;
        return box.textValue();
    }

    void error(const QString& text) override {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), text, QMessageBox::Ok,
                        activeParent());
        box.exec();
    }

    QString openFile(const QString& caption, const QString& dir, const QString& filter) override {
        return QFileDialog::getOpenFileName(activeParent(), caption, dir, filter);
    }

    QString saveFile(const QString& caption, const QString& dir, const QString& filter) override {
        return QFileDialog::getSaveFileName(activeParent(), caption, dir, filter);
    }

    void preview(QDialog& window) override { window.exec(); }
};

QtDialogs qtDialogs;
Dialogs* current = &qtDialogs;

}  // namespace

Dialogs& dialogs() { return *current; }

void setDialogs(Dialogs* service) { current = service ? service : &qtDialogs; }

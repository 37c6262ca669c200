#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "widgets/Dialogs.h"

namespace {

constexpr int kMomentMs = 500;  // an action that ends sooner shows no progress

QWidget* activeParent() { return QApplication::activeWindow(); }

class QtProgress final : public Progress {
  public:
    QtProgress(const QString& caption, int total) : box_(activeParent()) {
        box_.setWindowTitle(caption);
        box_.setCancelButton(nullptr);
        box_.setWindowModality(Qt::ApplicationModal);
        box_.setAutoClose(false);
        box_.setAutoReset(false);
        box_.setRange(0, total);
        box_.setMinimumDuration(kMomentMs);
        box_.setValue(0);
    }

    void setValue(int done, const QString& text) override {
        box_.setLabelText(text);
        box_.setValue(done);  // a modal box lets pending window events run here
    }

  private:
    QProgressDialog box_;
};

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

    std::unique_ptr<Progress> progress(const QString& caption, int total) override {
        return std::make_unique<QtProgress>(caption, total);
    }
};

QtDialogs qtDialogs;
Dialogs* current = &qtDialogs;

}  // namespace

Dialogs& dialogs() { return *current; }

void setDialogs(Dialogs* service) { current = service ? service : &qtDialogs; }

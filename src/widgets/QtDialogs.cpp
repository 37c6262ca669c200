/*
 * Supplies the application's dialogs service with Qt's standard dialogs, each parented to
 * whichever window is active when it is called. A process-wide pointer selects the service that
 * dialogs() returns; setDialogs swaps it, and a null argument restores the Qt one. Each modal box
 * runs its own event loop through exec() and turns the button the operator used into a return
 * value. Progress is a separate object that opens its dialog only once kMomentMs have passed and
 * then repaints it at most every kPaintEveryMs.
 */
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "widgets/Dialogs.h"

namespace {

constexpr int kMomentMs = 500;  // an action that ends sooner shows no progress

// QApplication::activeWindow() is null when none of the application's windows is active, and the
// dialogs then open without a parent.
QWidget* activeParent() { return QApplication::activeWindow(); }

// Shown after a moment and repainted now and then. It is application modal, so the operator's
// clicks on other windows are refused while the step runs.
class QtProgress final : public Progress {
  public:
    // The delay counts from construction, that is from the progress() call, not from the first
    // setValue.
    QtProgress(const QString& text, int total) : text_(text), total_(total) { sinceStart_.start(); }

    // Before the dialog exists, a call only checks the elapsed time; the first call at or after
    // 500 ms builds the dialog and falls through to paint. Later calls paint only when 50 ms have
    // passed since the last paint. Calls at 0, 200, 510, 530 and 570 ms: the first two return, 510
    // builds and paints, 530 is 20 ms after that paint and returns, 570 paints.
    void setValue(int done, const QString& step) override {
        if (!dialog_) {
            if (sinceStart_.elapsed() < kMomentMs) return;
            dialog_ = std::make_unique<QProgressDialog>(activeParent());
            dialog_->setWindowTitle(QApplication::applicationDisplayName());
            dialog_->setWindowModality(Qt::ApplicationModal);
            dialog_->setCancelButton(nullptr);
            dialog_->setRange(0, total_);
            dialog_->setAutoReset(false);  // a step of unknown length is always at its end
            // The dialog stays open at total too and goes away with dialog_ when this object is
            // destroyed.
            dialog_->setAutoClose(false);
            dialog_->show();
        } else if (sincePaint_.elapsed() < kPaintEveryMs) {
            return;
        }
        dialog_->setLabelText(step.isEmpty() ? text_ : text_ + QLatin1Char('\n') + step);
        dialog_->setValue(done);
        // Lets the dialog paint while the caller's work keeps control away from the event loop.
        QCoreApplication::processEvents();
        // Reached only after a paint, so the else branch above always sees a started timer.
        sincePaint_.start();
    }

  private:
    static constexpr qint64 kPaintEveryMs = 50;
    QString text_;
    int total_;
    QElapsedTimer sinceStart_;
    QElapsedTimer sincePaint_;
    std::unique_ptr<QProgressDialog> dialog_;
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
        // No is both default and escape button, so Enter, Escape or closing the box all answer no;
        // only a click on yes returns true.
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
        // Cancel or closing gives no value; an accepted empty entry gives an empty string, which
        // is not the same.
        if (box.exec() != QDialog::Accepted) return std::nullopt;
        return box.textValue();
    }

    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& text) override {
        QInputDialog box(activeParent());
        box.setWindowTitle(caption);
        box.setLabelText(prompt);
        box.setTextValue(text);
        box.setOkButtonText(QStringLiteral("OK"));
        box.setCancelButtonText(QStringLiteral("Отмена"));
        if (box.exec() != QDialog::Accepted) return std::nullopt;
        return box.textValue();
    }

    // Save is the default; Escape, closing the box and the cancel button all end as Cancel, since
    // only save and discard are tested.
    SaveChoice askSave(const QString& text) override {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                        QMessageBox::NoButton, activeParent());
        QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
        QPushButton* discard =
            box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == save) return SaveChoice::Save;
        return box.clickedButton() == discard ? SaveChoice::Discard : SaveChoice::Cancel;
    }

    std::optional<QColor> color(const QColor& initial) override {
        const QColor chosen = QColorDialog::getColor(initial, activeParent());
        // QColorDialog::getColor returns an invalid colour when the operator cancels.
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    }

    void error(const QString& text) override {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), text, QMessageBox::Ok,
                        activeParent());
        box.exec();
    }

    QString openFile(const QString& caption, const QString& dir, const QString& filter) override {
        // An empty string means the operator cancelled.
        return QFileDialog::getOpenFileName(activeParent(), caption, dir, filter);
    }

    QString saveFile(const QString& caption, const QString& dir, const QString& filter) override {
        return QFileDialog::getSaveFileName(activeParent(), caption, dir, filter);
    }

    // The window's result is not passed on.
    void preview(QDialog& window) override { window.exec(); }

    std::unique_ptr<Progress> progress(const QString& text, int total) override {
        return std::make_unique<QtProgress>(text, total);
    }
};

QtDialogs qtDialogs;
Dialogs* current = &qtDialogs;

}  // namespace

Dialogs& dialogs() { return *current; }

// The service is held as a raw pointer, so the caller keeps ownership and must keep it alive while
// it is installed.
void setDialogs(Dialogs* service) { current = service ? service : &qtDialogs; }

#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

// A window that tells the operator that a long step runs and why. It appears only once the step
// has taken more than a moment, keeps the other windows from taking input, and closes when the
// object is destroyed.
class Progress {
  public:
    virtual ~Progress() = default;
    // Steps done of the total the window was asked for (without a total it only keeps the window
    // painted), with a line that tells them when one is given. Called often while the step runs.
    virtual void setValue(int done, const QString& step = QString()) = 0;
};

// The answer to the question before unsaved changes are dropped.
enum class SaveChoice { Save, Discard, Cancel };

// Every message, question, input box, colour chooser, error dialog, file dialog, progress window
// and report window of the program goes through this service; tests install a scripted double.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A plain message with an OK button.
    virtual void message(const QString& text) = 0;
    // A yes/no question; true on yes.
    virtual bool question(const QString& text, const QString& caption) = 0;
    // A masked input box with OK and "Отмена"; nullopt when cancelled.
    virtual std::optional<QString> password(const QString& caption, const QString& prompt) = 0;
    // A plain input box with OK and "Отмена" showing `text` to edit; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& text) = 0;
    // "Сохранить", "Не сохранять" or "Отмена" asked with the text.
    virtual SaveChoice askSave(const QString& text) = 0;
    // A colour chooser starting at `initial`; nullopt when cancelled.
    virtual std::optional<QColor> color(const QColor& initial) = 0;
    // The standard error dialog for an error that reached the event boundary.
    virtual void error(const QString& text) = 0;
    // A file open dialog; empty when cancelled.
    virtual QString openFile(const QString& caption, const QString& dir, const QString& filter) = 0;
    // A file save dialog opening on `dir`, which may end in the suggested file name; empty when
    // cancelled.
    virtual QString saveFile(const QString& caption, const QString& dir, const QString& filter) = 0;
    // Shows a window of the report engine (preview, designer, page setup) modally; returns when
    // the operator has closed it.
    virtual void preview(QDialog& window) = 0;
    // A progress window with the text for a step of `total` steps (0: of unknown length).
    virtual std::unique_ptr<Progress> progress(const QString& text, int total) = 0;
};

// The service in use (Qt dialogs unless a test installed another).
Dialogs& dialogs();
void setDialogs(Dialogs* service);  // nullptr restores the Qt dialogs

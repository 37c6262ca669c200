#pragma once

#include <QString>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

// The progress of a long action; it closes when destroyed.
class Progress {
  public:
    virtual ~Progress() = default;
    // Steps done so far, with the line that tells them.
    virtual void setValue(int done, const QString& text) = 0;
};

// Every message, question, input box, error dialog, file dialog and report preview of the program
// goes through this service; tests install a scripted double.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A plain message with an OK button.
    virtual void message(const QString& text) = 0;
    // A yes/no question; true on yes.
    virtual bool question(const QString& text, const QString& caption) = 0;
    // A masked input box with OK and "Отмена"; nullopt when cancelled.
    virtual std::optional<QString> password(const QString& caption, const QString& prompt) = 0;
    // The standard error dialog for an error that reached the event boundary.
    virtual void error(const QString& text) = 0;
    // A file open dialog; empty when cancelled.
    virtual QString openFile(const QString& caption, const QString& dir, const QString& filter) = 0;
    // A file save dialog; empty when cancelled.
    virtual QString saveFile(const QString& caption, const QString& dir, const QString& filter) = 0;
    // Shows a report preview window modally; returns when the operator has closed it.
    virtual void preview(QDialog& window) = 0;
    // The progress of an action of total steps, shown once the action has run longer than a
    // moment; it takes no input and keeps the other windows from taking any.
    virtual std::unique_ptr<Progress> progress(const QString& caption, int total) = 0;
};

// The service in use (Qt dialogs unless a test installed another).
Dialogs& dialogs();
void setDialogs(Dialogs* service);  // nullptr restores the Qt dialogs

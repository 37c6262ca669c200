#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "widgets/Dialogs.h"

// Dialogs double: records every text shown and answers from queues filled by the test.
// An unexpected question or input box fails the test and is answered "no" or cancelled.
class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        QString kind;  // "message", "question", "password", "input", "askSave", "color",
                       // "error", "openFile", "saveFile", "preview"
        QString text;
        QString caption;
    };

    void message(const QString& text) override { shown.push_back({"message", text, {}}); }

    bool question(const QString& text, const QString& caption) override {
        shown.push_back({"question", text, caption});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return false;
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    std::optional<QString> password(const QString& caption, const QString& prompt) override {
        shown.push_back({"password", prompt, caption});
        if (passwords.empty()) {
            ADD_FAILURE() << "unexpected password box: " << caption.toStdString();
            return std::nullopt;
        }
        if (!passwords.front()) {  // the box is cancelled
            passwords.pop_front();
            return std::nullopt;
        }
        const QString typed = *passwords.front();
        passwords.pop_front();
        return typed;
    }

    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString&) override {
        shown.push_back({"input", prompt, caption});
        if (inputs.empty()) {
            ADD_FAILURE() << "unexpected input box: " << caption.toStdString();
            return std::nullopt;
        }
        const std::optional<QString> typed = inputs.front();  // nullopt: the box is cancelled
        inputs.pop_front();
        return typed;
    }

    SaveChoice askSave(const QString& text) override {
        shown.push_back({"askSave", text, {}});
        if (saveChoices.empty()) {
            ADD_FAILURE() << "unexpected save question: " << text.toStdString();
            return SaveChoice::Cancel;
        }
        const SaveChoice choice = saveChoices.front();
        saveChoices.pop_front();
        return choice;
    }

    std::optional<QColor> color(const QColor&) override {
        shown.push_back({"color", {}, {}});
        if (colors.empty()) {
            ADD_FAILURE() << "unexpected colour dialog";
            return std::nullopt;
        }
        const std::optional<QColor> chosen = colors.front();
        colors.pop_front();
        return chosen;
    }

    void error(const QString& text) override { shown.push_back({"error", text, {}}); }

    QString openFile(const QString& caption, const QString&, const QString&) override {
        shown.push_back({"openFile", {}, caption});
        if (fileNames.empty()) return {};
        const QString name = fileNames.front();
        fileNames.pop_front();
        return name;
    }

    // Records the folder or suggested name as the text.
    QString saveFile(const QString& caption, const QString& dir, const QString&) override {
        shown.push_back({"saveFile", dir, caption});
        if (saveNames.empty()) {
            ADD_FAILURE() << "unexpected save dialog: " << caption.toStdString();
            return {};
        }
        const QString name = saveNames.front();
        saveNames.pop_front();
        return name;
    }

    // The window is not shown modally: the queued step drives it, then it counts as closed.
    void preview(QDialog& window) override {
        shown.push_back({"preview", {}, window.windowTitle()});
        if (previews.empty()) {
            ADD_FAILURE() << "unexpected preview: " << window.windowTitle().toStdString();
            return;
        }
        const auto step = std::move(previews.front());
        previews.pop_front();
        step(window);
    }

    // Records the text at once (whether the real window appears depends on the time taken), then
    // each step that has a line as "done/total line".
    std::unique_ptr<Progress> progress(const QString& text, int total) override {
        struct Recorder : Progress {
            QStringList* steps;
            int total;
            void setValue(int done, const QString& step) override {
                if (!step.isEmpty())
                    *steps << QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(step);
            }
        };
        steps << text;
        auto recorder = std::make_unique<Recorder>();
        recorder->steps = &steps;
        recorder->total = total;
        return recorder;
    }

    QStringList texts(const QString& kind) const {
        QStringList out;
        for (const Shown& s : shown)
            if (s.kind == kind) out << s.text;
        return out;
    }

    std::deque<bool> answers;
    std::deque<std::optional<QString>> passwords;
    std::deque<std::optional<QString>> inputs;
    std::deque<SaveChoice> saveChoices;
    std::deque<std::optional<QColor>> colors;
    std::deque<QString> fileNames;
    std::deque<QString> saveNames;
    std::deque<std::function<void(QDialog&)>> previews;
    std::vector<Shown> shown;
    QStringList steps;  // progress captions and steps
};

// Installs a ScriptedDialogs for the lifetime of the object.
class ScopedDialogs : public ScriptedDialogs {
  public:
    ScopedDialogs() { setDialogs(this); }
    ~ScopedDialogs() override { setDialogs(nullptr); }
};

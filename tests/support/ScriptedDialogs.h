#pragma once

#include <QStringList>
#include <deque>
#include <optional>
#include <stdexcept>

#include "widgets/Dialogs.h"

// Dialogs double: records every text shown and answers from queues filled by the test.
// An unexpected question or input box fails loudly instead of waiting.
class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        QString kind;  // "message", "question", "password", "error", "openFile", "progress"
        QString text;
        QString caption;
    };

    void message(const QString& text) override { shown.push_back({"message", text, {}}); }

    bool question(const QString& text, const QString& caption) override {
        shown.push_back({"question", text, caption});
        if (answers.empty()) throw std::logic_error("unexpected question: " + text.toStdString());
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    std::optional<QString> password(const QString& caption, const QString& prompt) override {
        shown.push_back({"password", prompt, caption});
        if (passwords.empty()) throw std::logic_error("unexpected password box");
        auto typed = passwords.front();
        passwords.pop_front();
        return typed;
    }

    void error(const QString& text) override { shown.push_back({"error", text, {}}); }

    QString openFile(const QString& caption, const QString&, const QString&) override {
        shown.push_back({"openFile", {}, caption});
        if (fileNames.empty()) return {};
        const QString name = fileNames.front();
        fileNames.pop_front();
        return name;
    }

    // Announced as shown at once: whether the real window appears depends on the time taken.
    std::unique_ptr<Progress> progress(const QString& text, int total) override {
        shown.push_back({"progress", text, QString::number(total)});
        struct Silent : Progress {
            void setValue(int) override {}
        };
        return std::make_unique<Silent>();
    }

    QStringList texts(const QString& kind) const {
        QStringList out;
        for (const Shown& s : shown)
            if (s.kind == kind) out << s.text;
        return out;
    }

    std::deque<bool> answers;
    std::deque<std::optional<QString>> passwords;
    std::deque<QString> fileNames;
    std::vector<Shown> shown;
};

// Installs a ScriptedDialogs for the lifetime of the object.
class ScopedDialogs : public ScriptedDialogs {
  public:
    ScopedDialogs() { setDialogs(this); }
    ~ScopedDialogs() override { setDialogs(nullptr); }
};

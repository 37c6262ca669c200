#pragma once

#include <QString>
#include <QValidator>
#include <functional>

class QLineEdit;

// Every change of a line edit's text, however it came (typed key, paste, drop, input method),
// is rewritten by the filter and then undone when the result is not accepted.
class TextFilter : public QValidator {
    Q_OBJECT
  public:
    using Filter = std::function<QString(const QString&)>;
    using Accept = std::function<bool(const QString&)>;
    TextFilter(Filter filter, Accept accept, QObject* parent);

    State validate(QString& input, int& pos) const override;

  private:
    Filter filter_;
    Accept accept_;
};

// The characters of a text that a key filter keeps, as it changes them (none: all of them).
QString keyFiltered(const QString& text, const std::function<void(QChar&)>& key);

// Text that reaches a line edit by any road obeys the rule of its typed keys; the text is one
// line, so control characters never stay. Without accept every filtered text is taken.
TextFilter* keyRule(std::function<void(QChar&)> key, TextFilter::Accept accept, QObject* parent);

// A change of the line edit's text that would add a line break or another control character is
// undone, however it came, and a message tells the operator why. Control characters the text
// already holds may stay or go.
class NoControlCharacters : public QValidator {
    Q_OBJECT
  public:
    explicit NoControlCharacters(QLineEdit* edit);

    State validate(QString& input, int& pos) const override;

  private:
    QString held_;  // the edit's text before the change
};

// Sets the text as the program shows it, past the edit's validator.
void setTextUnchecked(QLineEdit* edit, const QString& text);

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

// What the operator enters into a line edit, however it comes (typed key, paste, drop, input
// method). A change that would add a line break or another control character, or make the text
// longer than the edit's width, is undone and a message tells the operator why; a text already
// longer may only shrink. A changed text keeps no control character: one that the text held
// before becomes a space. A text the program set shows as it is until it is changed. With a key
// filter, each character entered passes it instead and control characters are dropped.
class EntryCheck : public QValidator {
    Q_OBJECT
  public:
    EntryCheck(QLineEdit* edit, std::function<int()> width);
    void setKeyFilter(std::function<void(QChar&)> filter) { key_ = std::move(filter); }

    State validate(QString& input, int& pos) const override;

  private:
    std::function<int()> width_;
    std::function<void(QChar&)> key_;
    QString held_;  // the edit's text before the change
};

struct FieldDef;
// The characters an entry of the field may hold: a text its declared width (255 undeclared), a
// number 24.
int entryWidth(const FieldDef& field);

// Sets the text as the program shows it, past the edit's validator.
void setTextUnchecked(QLineEdit* edit, const QString& text);

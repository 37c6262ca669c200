#include "widgets/TextFilter.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <algorithm>

#include "widgets/Dialogs.h"

namespace {

bool isControl(QChar ch) {
    const QChar::Category c = ch.category();
    return c == QChar::Other_Control || c == QChar::Separator_Line ||
           c == QChar::Separator_Paragraph;
}

qsizetype controls(const QString& text) {
    return std::count_if(text.begin(), text.end(), isControl);
}

}  // namespace

TextFilter::TextFilter(Filter filter, Accept accept, QObject* parent)
    : QValidator(parent), filter_(std::move(filter)), accept_(std::move(accept)) {}

QValidator::State TextFilter::validate(QString& input, int& pos) const {
    const QString before = filter_(input.left(pos));
    input = before + filter_(input.mid(pos));
    pos = int(before.size());
    return !accept_ || accept_(input) ? Acceptable : Invalid;
}

QString keyFiltered(const QString& text, const std::function<void(QChar&)>& key) {
    QString kept;
    for (QChar ch : text) {
        if (key) key(ch);
        if (!ch.isNull()) kept += ch;
    }
    return kept;
}

TextFilter* keyRule(std::function<void(QChar&)> key, TextFilter::Accept accept, QObject* parent) {
    return new TextFilter(
        [key = std::move(key)](const QString& text) {
            QString printable = text;
            printable.removeIf([](QChar ch) { return !ch.isPrint(); });
            return keyFiltered(printable, key);
        },
        std::move(accept), parent);
}

NoControlCharacters::NoControlCharacters(QLineEdit* edit) : QValidator(edit), held_(edit->text()) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { held_ = text; });
}

// The message waits until the edit has undone the change.
QValidator::State NoControlCharacters::validate(QString& input, int&) const {
    if (controls(input) <= controls(held_)) return Acceptable;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            dialogs().message(
                QStringLiteral("Текст не принят: перевод строки, табуляция и другие управляющие "
                               "символы в поле не допускаются."));
        },
        Qt::QueuedConnection);
    return Invalid;
}

void setTextUnchecked(QLineEdit* edit, const QString& text) {
    const QValidator* validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
}

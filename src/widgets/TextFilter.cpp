/*
 * Line-edit validators that rewrite or refuse each change of the text. TextFilter runs its filter
 * separately over the text left and right of the cursor, so the cursor stays after the filtered
 * left part, then asks the accept function. EntryCheck keeps a copy of the edit's last text
 * through textChanged and compares each change with it: it passes unchanged text, runs the key
 * filter or refuses added control characters, and refuses growth past the width. A refusal posts
 * its message to the event loop and returns Invalid.
 */
#include "widgets/TextFilter.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <algorithm>

#include "data/Dataset.h"
#include "widgets/Dialogs.h"

namespace {

// Separators count as control characters here, so a pasted line or paragraph break is treated like
// a tab or newline.
bool isControl(QChar ch) {
    const QChar::Category c = ch.category();
    return c == QChar::Other_Control || c == QChar::Separator_Line ||
           c == QChar::Separator_Paragraph;
}

QString printable(QString text) {
    text.removeIf([](QChar ch) { return !ch.isPrint(); });
    return text;
}

// Whether the part that the change put in (between what it kept of the text's start and end)
// holds a control character.
bool addsControl(const QString& held, const QString& text) {
    // Common prefix, then common suffix; the suffix may not reach into the prefix. Held "aa", text
    // "aaa": start 2, end stays 0, added "a".
    qsizetype start = 0;
    const qsizetype shorter = std::min(held.size(), text.size());
    while (start < shorter && held[start] == text[start]) ++start;
    qsizetype end = 0;
    while (end < shorter - start && held[held.size() - 1 - end] == text[text.size() - 1 - end])
        ++end;
    const QStringView added = QStringView(text).mid(start, text.size() - start - end);
    return std::any_of(added.begin(), added.end(), isControl);
}

// The message waits until the edit has undone the change.
QValidator::State refuse(const QString& why) {
    // Queued on qApp, so the dialog opens only after validate has returned and the edit has
    // restored its text.
    QMetaObject::invokeMethod(
        qApp, [why] { dialogs().message(why); }, Qt::QueuedConnection);
    return QValidator::Invalid;
}

}  // namespace

TextFilter::TextFilter(Filter filter, Accept accept, QObject* parent)
    : QValidator(parent), filter_(std::move(filter)), accept_(std::move(accept)) {}

QValidator::State TextFilter::validate(QString& input, int& pos) const {
    // Input "a\tb", pos 2, a filter dropping tabs: the left part becomes "a", so pos becomes 1.
    const QString before = filter_(input.left(pos));
    input = before + filter_(input.mid(pos));
    pos = int(before.size());
    // Without an accept function, every filtered text is acceptable.
    return !accept_ || accept_(input) ? Acceptable : Invalid;
}

QString keyFiltered(const QString& text, const std::function<void(QChar&)>& key) {
    QString kept;
    for (QChar ch : text) {
        // The key function may change the character or set it to null to drop it.
        if (key) key(ch);
        if (!ch.isNull()) kept += ch;
    }
    return kept;
}

TextFilter* keyRule(std::function<void(QChar&)> key, TextFilter::Accept accept, QObject* parent) {
    // Non-printable characters go before the key function ever sees them.
    return new TextFilter(
        [key = std::move(key)](const QString& text) { return keyFiltered(printable(text), key); },
        std::move(accept), parent);
}

EntryCheck::EntryCheck(QLineEdit* edit, std::function<int()> width)
    : QValidator(edit), width_(std::move(width)), held_(edit->text()) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { held_ = text; });
}

QValidator::State EntryCheck::validate(QString& input, int& pos) const {
    // Unchanged text passes as it is, even when it is too long or holds control characters.
    if (input == held_) return Acceptable;
    if (key_) {
        const QString before = keyFiltered(printable(input.left(pos)), key_);
        input = before + keyFiltered(printable(input.mid(pos)), key_);
        pos = int(before.size());
    } else if (addsControl(held_, input)) {
        return refuse(
            QStringLiteral("Текст не принят: перевод строки, табуляция и другие "
                           "управляющие символы в поле не допускаются."));
    } else {
        // Any control character left here was already in the held text.
        std::replace_if(input.begin(), input.end(), isControl, QLatin1Char(' '));
    }
    const int width = width_();
    // Held 30 characters at width 20: 29 passes, 31 is refused.
    if (input.size() > width && input.size() > held_.size())
        return refuse(
            QStringLiteral("Текст не принят: в поле помещается не более %1 знаков.").arg(width));
    return Acceptable;
}

int entryWidth(const FieldDef& field) {
    if (field.kind != FieldKind::Text) return 24;
    // A declared size of 0 or less falls back to 255.
    return field.size > 0 ? field.size : 255;
}

void setTextUnchecked(QLineEdit* edit, const QString& text) {
    const QValidator* validator = edit->validator();
    // Without a validator, setText is neither filtered nor refused; the textChanged connection
    // still updates an EntryCheck's held text.
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
}

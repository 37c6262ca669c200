/*
 * Binds a line edit to one field of a Dataset both ways. Dataset signals call showField, which
 * copies the field's text into the box. textChanged calls writeField, which copies the text back
 * while the dataset edits or inserts. showing_ stops writeField while the box is set from the
 * field, and writing_ stops showField while the field is set from the box, so typed text is never
 * overwritten by its own echo.
 */
#include "widgets/DBEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

#include "data/Dataset.h"
#include "widgets/EditingDone.h"
#include "widgets/EventGuard.h"
#include "widgets/TextFilter.h"

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    // The width is read through a lambda on every check, so it follows the field set later by
    // setDataField.
    entry_ = new EntryCheck(this, [this] { return fieldWidth(); });
    setValidator(entry_);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        // runGuarded keeps an error from setting the field inside this slot.
        if (!showing_) runGuarded([&] { writeField(text); });
    });
}

void DBEdit::setKeyFilter(std::function<void(QChar&)> filter) {
    entry_->setKeyFilter(std::move(filter));
}

int DBEdit::fieldWidth() const {
    // With no dataset, or a field it lacks, the width comes from a default FieldDef.
    const int field = dataset_ ? dataset_->fieldIndex(field_) : -1;
    return field >= 0 ? entryWidth(dataset_->fields()[size_t(field)]) : entryWidth({});
}

void DBEdit::setDataField(Dataset* dataset, const QString& field) {
    // Every connection from the old dataset to this box is removed, including the destroyed
    // handler.
    if (dataset_) disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    field_ = field;
    if (dataset) {
        connect(dataset, &Dataset::reopened, this, &DBEdit::showField);
        connect(dataset, &Dataset::currentChanged, this, &DBEdit::showField);
        connect(dataset, &Dataset::stateChanged, this, &DBEdit::showField);
        connect(dataset, &Dataset::recordChanged, this, [this](int row) {
            // Row -1 stands for every row; changes to rows other than the current one are ignored.
            if (row < 0 || row == dataset_->recNo()) showField();
        });
        // Clearing the pointer keeps later calls from touching a deleted dataset.
        connect(dataset, &QObject::destroyed, this, [this] { dataset_ = nullptr; });
    }
    showField();
}

void DBEdit::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

QColor DBEdit::color() const { return palette().color(QPalette::Base); }

// The field's display text; empty while the dataset is closed, has no row or lacks the field.
void DBEdit::showField() {
    if (writing_) return;
    QString text;
    if (dataset_ && dataset_->recNo() >= 0 && dataset_->fieldIndex(field_) >= 0)
        text = dataset_->field(field_).asText();
    // Matching text is left alone, so the box is not rewritten needlessly.
    if (text == QLineEdit::text()) return;
    // The rollback restores showing_ when the scope ends, even if setting the text throws.
    QScopedValueRollback guard(showing_, true);
    setTextUnchecked(this, text);
}

void DBEdit::writeField(const QString& text) {
    if (!dataset_ ||
        (dataset_->state() != Dataset::State::Edit && dataset_->state() != Dataset::State::Insert))
        return;
    Field f = dataset_->field(field_);
    QScopedValueRollback guard(writing_, true);
    // Text that gives no value stores a null Value, while writing_ keeps the typed text in the
    // box.
    f.setValue(valueFromText(text, f.def().kind).value_or(Value()));
}

bool DBEdit::event(QEvent* event) {
    // The custom request event is accepted here and reported as editingDone.
    if (event->type() == editingDoneRequest()) {
        event->accept();
        emit editingDone();
        return true;
    }
    return QLineEdit::event(event);
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    // The base class handles the key first, so editingDone follows its effect.
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) emit editingDone();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Focus going to a popup or another window (a message box) is no exit.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit editingDone();
}

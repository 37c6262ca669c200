/*
 * Describes query columns as fields and converts values to and from the text fields show.
 * readFields() builds fields_ and the upper-case name index from a prepared statement: a column's
 * kind comes from its declared type, or from the storage class of the current row when it has
 * none. Kinds and sizes given by declareFields() then override these. Field reads go through
 * Dataset::value() for the current row, so they show the edit buffer while editing, and setValue()
 * goes to setFieldValue().
 */
#include <sqlite3.h>

#include "data/Dataset.h"

namespace {

// Substrings are checked in order: "BIGINT" gives Integer, "DATETIME" gives Date, "NUMERIC(10,2)"
// gives Decimal, and "VARCHAR(40)" falls through to Text with a size of 40.
FieldDef defFromDeclType(const char* declType, int storage, const QString& name) {
    const QString type = QString::fromUtf8(declType ? declType : "").toUpper();
    if (type.isEmpty()) {
        // A column without a declared type, such as count(*), takes its kind from this row's
        // value; a null or text value gives Text with a size of 255.
        if (storage == SQLITE_INTEGER) return {name, FieldKind::Integer, 0};
        if (storage == SQLITE_FLOAT) return {name, FieldKind::Decimal, 0};
        return {name, FieldKind::Text, 255};
    }
    if (type.contains(QLatin1String("INT"))) return {name, FieldKind::Integer, 0};
    if (type.contains(QLatin1String("DATE"))) return {name, FieldKind::Date, 10};
    if (type.contains(QLatin1String("DEC")) || type.contains(QLatin1String("NUM")) ||
        type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return {name, FieldKind::Decimal, 0};
    int size = 255;
    const qsizetype open = type.indexOf(QLatin1Char('('));
    if (open >= 0) {
        bool ok = false;
        // For "CHAR(20)" the text between the parentheses is "20", so the size is 20; when that
        // text is not a number, the size stays 255.
        const int n = type.mid(open + 1, type.indexOf(QLatin1Char(')')) - open - 1).toInt(&ok);
        if (ok) size = n;
    }
    return {name, FieldKind::Text, size};
}

}  // namespace

QString valueText(const Value& v) {
    if (const QString* s = v.text()) return *s;
    if (const qint64* i = v.integer()) return QString::number(*i);
    if (const Decimal* d = v.decimal()) return d->toString();
    return {};
}

std::optional<Value> valueFromText(const QString& text, FieldKind kind) {
    // Text and dates are kept as typed, spaces included, and empty text stays empty text rather
    // than becoming null.
    if (kind == FieldKind::Text || kind == FieldKind::Date) return Value(text);
    const QString t = text.trimmed();
    if (t.isEmpty()) return Value();
    if (kind == FieldKind::Integer) {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (ok) return Value(v);
    } else if (const auto d = Decimal::parse(t)) {
        return Value(*d);
    }
    // Reached when the text is not a number of the kind, for instance "12a" for an Integer field.
    return std::nullopt;
}

void Dataset::readFields(sqlite3_stmt* stmt) {
    const int columns = sqlite3_column_count(stmt);
    // The same statement over declared columns gives the same fields again.
    if (!fieldsSql_.isEmpty() && sql_ == fieldsSql_ && columns == columnCount()) return;
    fieldsSql_.clear();
    fields_.clear();
    fieldIndex_.clear();
    bool declared = true;
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        const char* declType = sqlite3_column_decltype(stmt, c);
        declared = declared && declType;
        fields_.push_back(defFromDeclType(declType, sqlite3_column_type(stmt, c), name));
        // Names are compared upper-case; with two columns named "id", the name finds the first
        // one.
        if (!fieldIndex_.contains(name.toUpper()))
            fieldIndex_.insert(name.toUpper(), c);  // first of equal names
    }
    for (const FieldDef& d : declared_) {
        const int c = fieldIndex(d.name);
        // Declared fields are matched after the columns have been read, so a declared name missing
        // from the query fails the read.
        if (c < 0) fail(QStringLiteral("Field not found : %1").arg(d.name));
        fields_[c].kind = d.kind;
        fields_[c].size = d.size;
    }
    fieldsSql_ = declared ? sql_ : QString();
}

int Dataset::fieldIndex(const QString& name) const { return fieldIndex_.value(name.toUpper(), -1); }

Field Dataset::field(const QString& name) {
    const int col = fieldIndex(name);
    if (col < 0) {
        // An inactive dataset has no fields, so requireActive() reports that case first.
        requireActive();
        fail(QStringLiteral("Field not found : %1").arg(name));
    }
    return Field(this, col);
}

const FieldDef& Field::def() const { return ds_->fields_[size_t(col_)]; }

const Value& Field::shown() const { return ds_->value(ds_->current_, col_); }

Value Field::value() const { return shown(); }

bool Field::isNull() const { return shown().isNull(); }

qint64 Field::asInteger() const {
    const Value& v = shown();
    if (const qint64* i = v.integer()) return *i;
    // The fraction is dropped toward zero, as C++ integer division does, so -2.5 reads as -2.
    if (const Decimal* d = v.decimal()) return d->units() / Decimal::kScale;
    if (const QString* s = v.text()) {
        bool ok = false;
        const qint64 n = s->trimmed().toLongLong(&ok);
        // Leading and trailing spaces are ignored; any other text that is not a number throws.
        if (!ok) ds_->fail(QStringLiteral("\"%1\" is an invalid integer").arg(*s));
        return n;
    }
    return 0;
}

Decimal Field::asDecimal() const {
    const Value& v = shown();
    if (const Decimal* d = v.decimal()) return *d;
    if (const qint64* i = v.integer()) return Decimal::fromInt(*i);
    if (const QString* s = v.text()) {
        if (auto d = Decimal::parse(s->trimmed())) return *d;
        ds_->fail(QStringLiteral("\"%1\" is an invalid float").arg(*s));
    }
    // Null falls through to a default-constructed Decimal.
    return {};
}

QString Field::asText() const { return valueText(shown()); }

void Field::setValue(const Value& v) { ds_->setFieldValue(col_, v); }

#include <limits>

#include "data/DatasetInternal.h"

namespace {

// The number a value holds (a text only when it reads as one); nullopt for null and other text.
std::optional<Decimal> numberOf(const Value& v) {
    if (const Decimal* d = v.decimal()) return *d;
    if (const qint64* i = v.integer()) {
        if (*i > -kDecimalLimit && *i < kDecimalLimit) return Decimal::fromInt(*i);
        return std::nullopt;
    }
    if (const QString* s = v.text()) return Decimal::parse(s->trimmed());
    return std::nullopt;
}

}  // namespace

void Dataset::setCurrent(int row) {
    if (row == current_) return;
    current_ = row;
    if (viewsFollow()) emit currentChanged();
}

void Dataset::first() {
    requireActive();
    endEdit();
    if (canFetchBefore()) return holdTop();
    setCurrent(rowCount_ > 0 ? 0 : -1);
}

void Dataset::next() {
    requireActive();
    endEdit();
    int row = current_ + 1;
    if (reach(row)) setCurrent(row);
}

void Dataset::last() {
    requireActive();
    endEdit();
    if (canFetchMore()) return holdPage(Direction::Newer, std::numeric_limits<qint64>::min());
    setCurrent(rowCount_ - 1);
}

// The row is counted as the caller saw the rows, a new row being inserted among them.
void Dataset::moveTo(int row) {
    requireActive();
    if (!reach(row)) return;
    const int dropped = endEdit();
    if (dropped >= 0 && row >= dropped) {
        if (row == dropped) return;  // the dropped row's place: back where the insert began
        --row;
    }
    setCurrent(row);
}

bool Dataset::locate(const QString& fieldName, const Value& key, int options) {
    requireActive();
    const int col = fieldIndex(fieldName);
    if (col < 0) fail(QStringLiteral("Field not found : %1").arg(fieldName));
    endEdit();
    const FieldKind kind = fields_[size_t(col)].kind;
    const bool numeric = kind == FieldKind::Integer || kind == FieldKind::Decimal;
    const std::optional<Decimal> wantedNumber = numeric ? numberOf(key) : std::nullopt;
    if (numeric && !wantedNumber) return false;
    const QString wantedText = valueText(key);
    const Qt::CaseSensitivity cs =
        (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options & PartialKey;
    // A paged list is searched from its top, and without a match held again from the current row.
    const bool back = paging_ && keyAt(current_).has_value();
    const qint64 from = back ? keyAt(current_).value_or(0) : 0;
    if (canFetchBefore()) holdTop();
    for (int row = 0; reach(row); ++row) {
        const Value& v = stored(row, col);
        bool match;
        if (numeric) {
            match = numberOf(v) == wantedNumber;
        } else {
            const QString text = valueText(v);
            match = partial ? text.startsWith(wantedText, cs) : text.compare(wantedText, cs) == 0;
        }
        if (match) {
            setCurrent(row);
            return true;
        }
    }
    if (back && keyAt(current_).value_or(0) != from) holdPage(Direction::Older, from);
    return false;
}

/*
 * Implements the edit model on top of the held rows. edit() copies the current row into buffer_,
 * while insert() and append() make a blank row through addRow(). setFieldValue() writes only the
 * buffer and sets modified_, and value() shows the buffer for the current row while editing.
 * post() copies the buffer into the stored cells and, for a new row, adds its index to pending_.
 * cancel() drops the buffer and removes a new row. pending_ indexes are shifted whenever rows come
 * or go, and applyUpdates() then writes each pending row in its own transaction.
 */
#include <algorithm>
#include <utility>

#include "data/DatabaseError.h"
#include "data/DatasetInternal.h"
#include "data/IdList.h"
#include "data/Transaction.h"
#include "data/Warn.h"

// Ends an edit or insert before a move: a changed record is posted, an untouched one dropped.
// Returns the index of a dropped new row (the rows after it moved up by one), else -1.
int Dataset::endEdit() {
    if (!editing()) return -1;
    if (modified_) {
        post();
        return -1;
    }
    const int dropped = state_ == State::Insert ? current_ : -1;
    cancel();
    return dropped;
}

void Dataset::edit() {
    requireActive();
    if (state_ != State::Browse) return;
    // With no current row, edit() becomes append(), so the state ends as Insert rather than Edit.
    if (current_ < 0) return append();
    buffer_.clear();
    for (int c = 0; c < columnCount(); ++c) buffer_.push_back(stored(current_, c));
    modified_ = false;
    state_ = State::Edit;
    if (viewsFollow()) emit stateChanged();
}

void Dataset::insert() {
    requireActive();
    endEdit();
    // With no current row (-1) the new row goes to index 0; with current_ 3 it takes index 3 and
    // the old row 3 becomes row 4.
    addRow(std::max(current_, 0));
}

void Dataset::append() {
    requireActive();
    endEdit();
    addRow(rowCount_);
}

// A blank row at the given index, current and being inserted.
void Dataset::addRow(int row) {
    // paging_ exists only while more than one page is held, so a paged list of a single page still
    // accepts new rows.
    if (paging_) fail(QStringLiteral("Rows cannot be added to a list read page by page"));
    const qsizetype columns = columnCount();
    // For 4 columns and row 2, blank cells fill positions 8 to 11 and later cells move back by 4.
    cells_.insert(cells_.begin() + row * columns, size_t(columns), Value());
    ++rowCount_;
    // Pending rows at or after the new index move down one, so each index still names the row that
    // was posted.
    for (int& p : pending_)
        if (p >= row) ++p;
    buffer_.assign(size_t(columns), Value());
    modified_ = false;
    insertedFrom_ = current_;
    current_ = row;
    state_ = State::Insert;
    if (viewsFollow()) {
        emit rowInserted(row);
        emit currentChanged();
        emit stateChanged();
    }
}

void Dataset::post() {
    requireActive();
    if (!editing()) return;
    if (paging_) {
        // The edit is kept under the row's integer key, so it is applied again if its page is
        // dropped and read later; a row whose key is not an integer gets no such record.
        const qint64* key = held(current_, paging_->keyColumn).integer();
        if (key) paging_->edits[*key] = buffer_;
    }
    for (int c = 0; c < columnCount(); ++c) stored(current_, c) = buffer_[size_t(c)];
    // This index is kept in step by addRow() and cancel() until applyUpdates() writes the row.
    if (state_ == State::Insert) pending_.push_back(current_);
    state_ = State::Browse;
    buffer_.clear();
    modified_ = false;
    if (viewsFollow()) emit stateChanged();
}

void Dataset::cancel() {
    if (!editing()) return;
    const bool inserting = state_ == State::Insert;
    state_ = State::Browse;
    buffer_.clear();
    modified_ = false;
    if (inserting) {
        const int row = current_;
        const qsizetype columns = columnCount();
        cells_.erase(cells_.begin() + row * columns, cells_.begin() + (row + 1) * columns);
        --rowCount_;
        // Only rows after the removed one move up; the removed row itself was never pending while
        // it was being inserted.
        for (int& p : pending_)
            if (p > row) --p;
        // The row that was current before the insert; this may be -1 when the dataset was empty.
        current_ = insertedFrom_;
        if (viewsFollow()) {
            emit rowRemoved(row);
            emit currentChanged();
        }
    } else if (viewsFollow()) {
        emit recordChanged(current_);  // the stored values show again
    }
    if (viewsFollow()) emit stateChanged();
}

void Dataset::refresh() {
    requireActive();
    endEdit();
    // -1 tells the views that any row may have changed.
    if (viewsFollow()) emit recordChanged(-1);
}

void Dataset::setFieldValue(int column, const Value& v) {
    if (!editing()) fail(QStringLiteral("Dataset not in edit or insert mode"));
    buffer_[size_t(column)] = v;
    modified_ = true;
    if (viewsFollow()) emit recordChanged(current_);
}

bool Dataset::applyUpdates() {
    requireActive();
    post();
    // pending_ is emptied before any insert runs, so a failed row is not retried by a later call.
    const std::vector<int> rows = std::exchange(pending_, {});
    if (rows.empty()) return true;
    QStringList names;
    for (const FieldDef& f : fields_) names << quotedName(f.name);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quotedName(tableName_), names.join(QLatin1Char(',')),
                                    parameterMarks(fields_.size()));
    // The _ID column (matched case-insensitively) is sent as null so the database gives the key,
    // which is then written back into the row.
    const int keyColumn = fieldIndex(QStringLiteral("_ID"));
    bool ok = true;
    for (int row : rows) {
        std::vector<Value> values;
        for (int c = 0; c < columnCount(); ++c)
            values.push_back(c == keyColumn ? Value() : value(row, c));
        const std::optional<qint64> key = insertInTransaction(insert, values);
        if (!key) {
            // A failed row does not stop the loop; the remaining rows are still written.
            ok = false;
        } else if (keyColumn >= 0) {
            cells_[size_t(row) * size_t(columnCount()) + size_t(keyColumn)] = *key;
            if (viewsFollow()) emit recordChanged(row);
        }
    }
    return ok;
}

// Runs one INSERT in a transaction of its own and returns the new row's key; on any failure logs
// its cause, rolls back and returns nullopt.
std::optional<qint64> Dataset::insertInTransaction(const QString& insert,
                                                   const std::vector<Value>& values) {
    try {
        Transaction transaction(*this);
        execSql(insert, values);
        // The key is read before commit, while this insert is still the latest on the connection.
        const qint64 key = lastInsertId();
        transaction.commit();
        return key;
    } catch (const DatabaseError& e) {
        warnFailure("row insert failed", e);
        return std::nullopt;
    }
}

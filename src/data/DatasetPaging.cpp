#include <algorithm>
#include <iterator>
#include <limits>

#include "data/DatasetInternal.h"

namespace {

constexpr int kPageRows = 256;     // rows of a page of a paged query
constexpr size_t kHeldPages = 16;  // pages of a paged query held at most

}  // namespace

void Dataset::queryPaged(const QString& sql, std::vector<Value> params, const QString& key) {
    closeRows();
    setSql(sql, std::move(params));
    pageKey_ = key;
    open();
}

// The first page tells the fields; a query that fits in it is held as a whole.
void Dataset::openPaged() {
    paging_ = std::make_unique<Paging>();
    paging_->sql = sql_;
    paging_->params = params_;
    paging_->key = pageKey_;
    std::vector<Value> cells;
    int rows = 0;
    try {
        rows = readPage(Direction::Older, std::numeric_limits<qint64>::max(), cells, true);
    } catch (...) {
        paging_.reset();
        throw;
    }
    if (rows < kPageRows) {
        paging_.reset();
        cells_ = std::deque<Value>(std::make_move_iterator(cells.begin()),
                                   std::make_move_iterator(cells.end()));
    } else {
        paging_->pages.push_back(std::move(cells));
        cells_.clear();
    }
    opened(rows);
}

// Reads a page of the paged query: the rows from the key on (that key included), toward the older
// rows or the newer ones, kept newest first with the posted edits in place. Returns its rows.
int Dataset::readPage(Direction direction, qint64 from, std::vector<Value>& cells,
                      bool withFields) {
    Paging& p = *paging_;
    const bool older = direction == Direction::Older;
    sqlite3_stmt* st = prepared(
        queries_,
        QStringLiteral("select * from (%1) where %2 %3 ? order by %2 %4 "
                       "limit %5")
            .arg(p.sql, quotedName(p.key), older ? QStringLiteral("<=") : QStringLiteral(">="),
                 older ? QStringLiteral("desc") : QStringLiteral("asc"))
            .arg(kPageRows),
        kQueryStatements);
    const Resetting reset(st);
    std::vector<Value> params = p.params;
    params.emplace_back(from);
    bind(st, params);
    const int rows = readRows(st, cells, kPageRows, withFields);
    if (withFields) {
        p.keyColumn = fieldIndex(p.key);
        if (p.keyColumn < 0) fail(QStringLiteral("Field not found : %1").arg(p.key));
    }
    const size_t columns = size_t(columnCount());
    if (!older) {
        std::vector<Value> newestFirst;
        newestFirst.reserve(cells.size());
        for (int row = rows - 1; row >= 0; --row)
            std::move(cells.begin() + qsizetype(size_t(row) * columns),
                      cells.begin() + qsizetype(size_t(row + 1) * columns),
                      std::back_inserter(newestFirst));
        cells = std::move(newestFirst);
    }
    for (int row = 0; row < rows && !p.edits.empty(); ++row) {
        const auto edit = p.edits.find(keyOf(cells, row));
        if (edit != p.edits.end())
            std::copy(edit->second.begin(), edit->second.end(),
                      cells.begin() + qsizetype(size_t(row) * columns));
    }
    return rows;
}

std::optional<qint64> Dataset::keyAt(int row) const {
    if (row < 0 || row >= rowCount_) return std::nullopt;
    const qint64* key = held(row, paging_->keyColumn).integer();
    return key ? std::optional(*key) : std::nullopt;
}

qint64 Dataset::keyOf(const std::vector<Value>& cells, int row) const {
    const size_t at = size_t(row) * size_t(columnCount()) + size_t(paging_->keyColumn);
    const qint64* key = cells[at].integer();
    if (!key) fail(QStringLiteral("The key %1 of a row is no integer").arg(paging_->key));
    return *key;
}

bool Dataset::canFetchMore() const { return active() && paging_ && !paging_->atEnd; }

bool Dataset::canFetchBefore() const { return active() && paging_ && !paging_->atTop; }

void Dataset::fetchMore() {
    if (canFetchMore()) readAfter();
}

void Dataset::fetchBefore() {
    if (canFetchBefore()) readBefore();
}

// The page after the rows held, a page before them dropped when too many are held; returns the
// rows dropped before.
int Dataset::readAfter() {
    Paging& p = *paging_;
    const std::vector<Value>& last = p.pages.back();
    const qint64 key = keyOf(last, int(last.size() / size_t(columnCount())) - 1);
    std::vector<Value> cells;
    const int rows = key == std::numeric_limits<qint64>::min()
                         ? 0
                         : readPage(Direction::Older, key - 1, cells, false);
    p.atEnd = rows < kPageRows;
    if (rows == 0) return 0;
    const int at = rowCount_;
    p.pages.push_back(std::move(cells));
    rowCount_ += rows;
    if (viewsFollow()) emit rowsRead(at, rows);
    return dropHeld(true);
}

// The page before the rows held, a page after them dropped when too many are held; returns the
// rows read.
int Dataset::readBefore() {
    Paging& p = *paging_;
    const qint64 key = keyOf(p.pages.front(), 0);
    std::vector<Value> cells;
    const int rows = key == std::numeric_limits<qint64>::max()
                         ? 0
                         : readPage(Direction::Newer, key + 1, cells, false);
    p.atTop = rows < kPageRows;
    if (rows == 0) return 0;
    p.pages.push_front(std::move(cells));
    rowCount_ += rows;
    if (current_ >= 0) current_ += rows;
    if (viewsFollow()) emit rowsRead(0, rows);
    dropHeld(false);
    return rows;
}

// Drops a page at the top (or the end) while more than the held pages are held; returns the rows
// dropped. A current row among them ends its edit, and the nearest held row becomes current
// (rowsDropped tells that too).
int Dataset::dropHeld(bool atTop) {
    Paging& p = *paging_;
    int dropped = 0;
    while (p.pages.size() > kHeldPages) {
        const int rows =
            int((atTop ? p.pages.front() : p.pages.back()).size() / size_t(columnCount()));
        const int from = atTop ? 0 : rowCount_ - rows;
        const bool currentGoes = current_ >= from && current_ < from + rows;
        if (currentGoes) endEdit();
        if (atTop) {
            p.pages.pop_front();
            p.atTop = false;
        } else {
            p.pages.pop_back();
            p.atEnd = false;
        }
        rowCount_ -= rows;
        dropped += rows;
        if (atTop) current_ = std::max(current_ - rows, 0);
        current_ = std::min(current_, rowCount_ - 1);
        if (viewsFollow()) emit rowsDropped(from, rows);
    }
    return dropped;
}

// Holds one page instead of the rows held: the rows from the key on toward the older ones, the
// first current, or toward the newer ones, the last current.
void Dataset::holdPage(Direction direction, qint64 from) {
    Paging& p = *paging_;
    endEdit();
    std::vector<Value> cells;
    const int rows = readPage(direction, from, cells, false);
    const bool older = direction == Direction::Older;
    p.pages.clear();
    p.pages.push_back(std::move(cells));
    p.atTop = older ? from == std::numeric_limits<qint64>::max() : rows < kPageRows;
    p.atEnd = older ? rows < kPageRows : from == std::numeric_limits<qint64>::min();
    rowCount_ = rows;
    current_ = rows == 0 ? -1 : older ? 0 : rows - 1;
    if (viewsFollow()) emit reopened();
}

void Dataset::holdTop() { holdPage(Direction::Older, std::numeric_limits<qint64>::max()); }

bool Dataset::reach(int& row) {
    while (row >= rowCount_ && canFetchMore()) row -= readAfter();
    while (row < 0 && canFetchBefore()) row += readBefore();
    return row >= 0 && row < rowCount_;
}

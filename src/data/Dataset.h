#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "data/Value.h"

struct sqlite3;
struct sqlite3_stmt;

enum class FieldKind { Integer, Text, Decimal, Date };

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0;  // characters of a text field
};

// Text of a value as fields show it: integers in digits, decimals as "0.###" with a comma.
QString valueText(const Value& v);
// The value typed text stands for in a field of the given kind: text as typed; numbers trimmed,
// decimals with a comma or a point, empty text null. Nothing when the text is not such a number.
std::optional<Value> valueFromText(const QString& text, FieldKind kind);

enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

class Dataset;

// One column of the dataset's current row (or of the row being edited).
class Field {
  public:
    Field(Dataset* dataset, int column) : ds_(dataset), col_(column) {}
    const FieldDef& def() const;
    bool isNull() const;
    qint64 asInteger() const;   // null reads as 0
    Decimal asDecimal() const;  // null reads as 0
    QString asText() const;     // decimals as "0.###" with a comma; null reads as ""
    Value value() const;
    void setValue(const Value& v);  // only while editing or inserting

  private:
    const Value& shown() const;
    Dataset* ds_;
    int col_;
};

// The rows of one query, held in memory, with a current row; also runs single statements.
// The datasets of one database file share one connection to it, opened on first use, so that a
// change run by one does not make the others read the file again. Statements stay prepared: the
// query until close() or another statement text, those run by execSql() while they are among the
// last few texts it ran; running one again only binds the new values.
//
// A paged query (queryPaged) holds a window of its rows: a few pages that follow one another in
// the list, read as the rows beyond them are asked for, while pages at the other side of the
// window are dropped. A list of any length opens at once, its last page is read directly, and
// what it holds stays bounded; edits posted to its rows are kept whatever is read later.
//
// Edit model: edit() copies the current row into an edit buffer; insert() and append() put a
// blank row among the rows (at the current row, at the end) and make it current. Fields set
// while editing change the buffer, which the row shows; post() keeps it, cancel() drops it (and a
// cancelled new row). Moving, refresh() and another insert end an edit first: a changed record
// is posted, an untouched one dropped. Views follow the signals below.
class Dataset : public QObject {
    Q_OBJECT
  public:
    enum class State { Inactive, Browse, Edit, Insert };
    // How long a connection to the file waits for another program's lock before it fails.
    static constexpr int kBusyTimeoutMs = 5000;

    explicit Dataset(const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }
    void setFileName(const QString& path);
    QString fileName() const { return fileName_; }
    void setTableName(const QString& table) { tableName_ = table; }
    // Fields the query must deliver, with their kinds; others take the kind of their declared type.
    void declareFields(std::vector<FieldDef> fields) {
        declared_ = std::move(fields);
        fieldsSql_.clear();
    }
    const std::vector<FieldDef>& declaredFields() const { return declared_; }

    // Close, set the statement, open.
    void query(const QString& sql, std::vector<Value> params = {});
    void setSql(const QString& sql, std::vector<Value> params = {});
    // Close, set a paged query, open. `sql` selects the rows without ORDER BY or LIMIT; they come
    // in descending order of the integer column `key`. recordCount() counts the rows held and
    // rows are numbered among them: moving past them reads on (moving before the first reads
    // back), which may drop rows at the other side and renumber those held; first() and last()
    // hold the list's first or last page; locate() searches from the list's first row. Rows
    // cannot be added to such a list while it holds more than one page.
    void queryPaged(const QString& sql, std::vector<Value> params, const QString& key);
    // Whether rows of a paged query follow (or come before) those held, and reading the next
    // (or the previous) page of them.
    bool canFetchMore() const;
    void fetchMore();
    bool canFetchBefore() const;
    void fetchBefore();
    const QString& sql() const { return sql_; }  // the statement the dataset holds
    const std::vector<Value>& params() const { return params_; }
    // Runs a query without holding its rows: each row, read as query() would hold it, goes to
    // `take` as the query comes to it. The dataset is closed meanwhile and after.
    using RowTaker = std::function<void(const std::vector<Value>& row)>;
    void eachRow(const QString& sql, const std::vector<Value>& params, const RowTaker& take);
    void open();
    void close();
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    int recordCount() const { return active() ? rowCount_ : 0; }  // a row being inserted counts
    int recNo() const { return current_; }                        // -1 when no row is current
    void first();
    void next();
    void last();
    void moveTo(int row);
    bool locate(const QString& field, const Value& key, int options = 0);

    int columnCount() const { return int(fields_.size()); }
    const std::vector<FieldDef>& fields() const { return fields_; }
    int fieldIndex(const QString& name) const;  // -1 when the dataset has no such field
    Field field(const QString& name);
    Field field(int column) { return Field(this, column); }
    // The value a row shows: the row being edited or inserted shows the edit buffer.
    const Value& value(int row, int column) const;

    void edit();    // on an empty dataset: append()
    void insert();  // a new row before the current one
    void append();  // a new row after the last one
    void post();    // a posted new row is pending until applyUpdates()
    void cancel();
    void refresh();  // ends an edit as a move does and redraws the views
    // Writes each pending new row as one INSERT in its own transaction; the row then holds the
    // key the database gave it. False when any insert was rolled back; nothing is pending after.
    bool applyUpdates();
    // Rows posted as new and not yet written by applyUpdates(), in posting order.
    const std::vector<int>& pendingRows() const { return pending_; }

    // Runs one INSERT, UPDATE or DELETE; the change is in the file when it returns.
    void execSql(const QString& sql, const std::vector<Value>& params = {});
    qint64 lastInsertId() const;

    // The statement with its values written in place of the parameters (for the log), into `out`
    // (emptied first, so that one buffer serves many statements).
    static void expandSql(const QString& sql, const std::vector<Value>& params, QString& out);

    // While controls are disabled (the calls nest), the views hear nothing of what the dataset
    // does; when the last enableControls() comes they hear once, as of a reopening, if anything
    // changed meanwhile. A handler that walks the dataset keeps its views from redrawing row by
    // row so (see ControlsDisabled).
    void disableControls();
    void enableControls();

  signals:
    void reopened();  // opened or closed: fields, rows and current row are all new
    void stateChanged();
    void currentChanged();        // another row became current
    void recordChanged(int row);  // the values a row shows changed; -1: any row
    void rowInserted(int row);    // a new row now stands at this index
    void rowRemoved(int row);     // the row at this index was removed
    // A paged query read rows, now standing at this index, or dropped those that stood there
    // (the rows after them moved up); when the current row was among them, the nearest held row
    // is now current, and rowsDropped is the only signal of that.
    void rowsRead(int row, int count);
    void rowsDropped(int row, int count);

  private:
    friend class Field;
    struct Statement;
    // Prepared statements by text, the one used last first.
    using Statements = std::vector<std::unique_ptr<Statement>>;
    struct Paging {
        QString sql;  // the query being read and its values
        std::vector<Value> params;
        QString key;  // the column that orders the rows, descending
        int keyColumn = -1;
        std::deque<std::vector<Value>> pages;  // the rows held, row-major, a page each, in order
        bool atTop = true;                     // no row comes before those held
        bool atEnd = false;                    // no row follows them
        std::map<qint64, std::vector<Value>> edits;  // posted edits by the key of their row
    };
    enum class Direction { Older, Newer };

    [[noreturn]] void fail(const QString& message) const;
    // A failure that the database engine reported, with its result code.
    [[noreturn]] void failEngine(int code, const QString& message) const;
    [[noreturn]] void failEngine(sqlite3* db) const;
    // Steps the statement; whether it gave a row. A failure throws at once, with the cause that
    // the next call on the connection (reading a column included) would replace.
    bool stepped(sqlite3_stmt* stmt) const;
    void requireActive() const;
    sqlite3* connection();
    // The statement of the text from the cache, prepared there when missing; ready to bind.
    sqlite3_stmt* prepared(Statements& cache, const QString& sql, size_t capacity);
    void finalizeAll();
    void readFields(sqlite3_stmt* stmt);
    // Steps through the statement's rows, at most `limit`, appending their cells; the fields
    // are read from the first row when `withFields`. Returns the rows read.
    template <typename Cells>
    int readRows(sqlite3_stmt* stmt, Cells& cells, int limit, bool withFields);
    // Runs a query with its values and reads all of its rows and their fields.
    template <typename Cells>
    int readQuery(const QString& sql, const std::vector<Value>& params, Cells& cells);
    void opened(int rows);
    void closeRows();
    void openPaged();
    int readPage(Direction direction, qint64 from, std::vector<Value>& cells, bool withFields);
    qint64 keyOf(const std::vector<Value>& cells, int row) const;
    int readAfter();
    int readBefore();
    int dropHeld(bool atTop);
    void holdPage(Direction direction, qint64 from);
    void holdTop();
    std::optional<qint64> keyAt(int row) const;  // of a held row of a paged query
    // Reads on (or back) until the row is held or the rows end, `row` following the rows as they
    // are renumbered; whether the row exists.
    bool reach(int& row);
    const Value& held(int row, int column) const;
    Value& stored(int row, int column);
    // Whether the views hear of a change now; while controls are disabled it is noted instead.
    bool viewsFollow();
    bool editing() const { return state_ == State::Edit || state_ == State::Insert; }
    int endEdit();
    // Binds the values in order; a decimal that would not read back as itself fails.
    void bind(sqlite3_stmt* stmt, const std::vector<Value>& params) const;
    void setCurrent(int row);
    void addRow(int row);
    void setFieldValue(int column, const Value& v);
    std::optional<qint64> insertInTransaction(const QString& insert,
                                              const std::vector<Value>& values);

    QString fileName_;
    QString tableName_;
    QString sql_;
    std::vector<Value> params_;
    std::vector<FieldDef> declared_;
    std::vector<FieldDef> fields_;
    QHash<QString, int> fieldIndex_;
    QString fieldsSql_;        // the statement whose declared columns fields_ describes, if any
    std::deque<Value> cells_;  // row-major, columnCount() per row; grows without moving cells
    int rowCount_ = 0;
    int current_ = -1;
    State state_ = State::Inactive;
    std::vector<Value> buffer_;       // the row being edited or inserted
    bool modified_ = false;           // a field of the buffer was set
    int insertedFrom_ = -1;           // the current row before the insert, current again on cancel
    std::vector<int> pending_;        // posted new rows not yet applied, in posting order
    std::shared_ptr<sqlite3> db_;     // shared by the datasets of one file
    Statements queries_;              // the query's statements (a paged query has two)
    Statements runs_;                 // statements of execSql()
    QString pageKey_;                 // set for a paged query
    std::unique_ptr<Paging> paging_;  // while a paged query holds more than a page
    int disabled_ = 0;                // disableControls() calls not yet enabled
    bool missed_ = false;             // something changed while controls were disabled
};

// Disables the controls of the datasets while it lives (see Dataset::disableControls).
class ControlsDisabled {
  public:
    explicit ControlsDisabled(std::vector<Dataset*> datasets);
    ~ControlsDisabled();
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

  private:
    std::vector<Dataset*> datasets_;
};

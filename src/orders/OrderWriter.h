#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "context/Log.h"
#include "data/Dataset.h"

class PendingLog;
struct Datasets;
class TStringGrid;

// Writes a loaded order grid as the orders of one date and shift: the shift's work records, an
// inserted or updated order row per filled cell, and a document row per recipient with orders.
// The statements run as one transaction, committed at the end, and their log lines are appended
// right after the commit (PendingLog), on a thread of their own while the caller goes on; a failure
// rolls all of them back, logs that with its cause, and throws Failure. The day's orders and the
// prices are read once, inside the transaction: each cell looks its own up among them, and the
// documents list them with the orders that the write inserts. The cells' statements are planned
// first, so that their log lines are made and kept in the side file on another thread while they
// run.
class OrderWriter {
  public:
    // The write did not happen: nothing of it is in the database.
    class Failure : public std::runtime_error {
      public:
        Failure(const QString& cause, bool cancelled)
            : std::runtime_error(cause.toStdString()), cause_(cause), cancelled_(cancelled) {}
        // The line that names what stopped the write: a row, column, cell or worker, or the
        // database's own reason.
        const QString& cause() const { return cause_; }
        // Whether the write got past its checks and was cancelled, which its message says; false
        // when a check refused it before it began.
        bool cancelled() const { return cancelled_; }

      private:
        QString cause_;
        bool cancelled_;
    };

    // Called after the cells of each grid row: rows done, rows in all.
    using RowDone = std::function<void(int done, int total)>;

    OrderWriter(Datasets& db, const QString& logFile, const QDate& date, int shift);
    ~OrderWriter();  // waits until the last write's lines are appended

    // The question asked before the write, naming the current route and transport.
    QString confirmationText() const;
    // Whether the recipients and transport lists each have a current row.
    bool listsReady() const;
    // Writes the grid; checkedStaff holds the texts of the checked staff items when staff
    // accounting is on. Before anything is changed, every row must name one recipient, every
    // column one product and every checked worker must be in the staff list (else Failure, not
    // cancelled).
    // Rows pair with the recipients list and columns with the products list by position while
    // the lists hold the grid's names in the grid's order, else by name.
    void write(const TStringGrid& grid, const std::optional<QStringList>& checkedStaff,
               const RowDone& rowDone = {});
    // Reads again the lists that the write leaves stale.
    void reloadLists(bool ingredientOn, bool staffOn);
    // After a write: why its log lines (or those of an earlier write killed after its commit)
    // are not in the log, empty when they are. Waits until the lines are appended, as the writer's
    // end does.
    const QString& logFailure();

  private:
    // A recipient or product of the lists, with the row that holds it.
    struct Entry {
        int row;
        qint64 key;
        QString name;
    };
    struct Worker {
        qint64 key;
        Value ktu;
    };
    // The stored order that a cell updates: of several rows of one recipient, product, date and
    // shift the live one comes first, then the newest (the order the grid load shows).
    struct StoredOrder {
        qint64 key;
        Value quantity;
        QString invoice;
        int rank;  // 0 for a live row, 1 for a deleted one, -1 for a row without a mark
        bool deleted;
        size_t dayOrder;  // its row among dayOrders_
    };
    // An order of the day of a grid recipient, as the documents list it after the write: those
    // read before it, and those it inserts.
    struct DayOrder {
        qint64 key;
        int recipient;          // its place among the grid's recipients
        bool onRoute;           // of the write's transport and route
        bool onRouteWhenMoved;  // of its route, which an update keeps while it sets the transport
    };
    // A cell's statement, planned before any of them runs: what is the cell's own, the rest being
    // the write's (see cellParams).
    struct CellWrite {
        const Entry* recipient;
        const Entry* product;
        int row;  // of the grid's recipients and products
        int column;
        bool update;
        Decimal quantity;
        QString invoice;
        Decimal price;
        Decimal sum;
        Value returns;
        qint64 key;  // the stored order's to update, or the route's of an insert
    };

    // How causes name an entry of a list: its place in the grid and the list's name.
    struct Kind {
        const char* place;
        const char* list;
    };

    std::vector<Entry> rowRecipients(const TStringGrid& grid) const;
    std::vector<Entry> columnProducts(const TStringGrid& grid) const;
    // The list entry of each grid name: by position, or by name when the list no longer holds
    // the names in the grid's order.
    static std::vector<Entry> entriesFor(const Dataset& list, const QStringList& names,
                                         const Kind& kind);
    static std::optional<std::vector<Entry>> entriesByPosition(const Dataset& list,
                                                               const QStringList& names);
    // By trimmed name, letter case ignored; a name that the list does not hold exactly once, or
    // that stands twice in the grid, is refused.
    static std::vector<Entry> entriesByName(const Dataset& list, const QStringList& names,
                                            const Kind& kind);
    std::vector<Worker> checkedWorkers(const QStringList& items) const;
    // Reads what the cells are checked against and makes their statements.
    void planCells(const TStringGrid& grid, const std::vector<Entry>& recipients,
                   const std::vector<Entry>& products);
    void writeAll(const TStringGrid& grid, const std::vector<Entry>& recipients,
                  const std::vector<Entry>& products, const std::vector<Worker>& workers,
                  const RowDone& rowDone);
    // Runs the cells' statements, reporting each grid row done.
    void writeCells(const TStringGrid& grid, const std::vector<Entry>& recipients,
                    const std::vector<Entry>& products, const RowDone& rowDone);
    // Why a cell cannot be written, told by the cell's text.
    struct CellFault {
        QString reason;
    };
    static Failure cellFailure(const TStringGrid& grid, const std::vector<Entry>& recipients,
                               const std::vector<Entry>& products, int row, int column,
                               const CellFault& fault);
    // Throws CellFault for a text that gives no quantity or a number out of range.
    void planCell(const Entry& recipient, const Entry& product, const QString& text,
                  const StoredOrder* stored, int row, int column);
    // The day's orders of the grid's recipients, and the stored orders of the grid's cells.
    void readStoredOrders(const std::vector<Entry>& recipients, const std::vector<Entry>& products);
    // Keeps a day's order as the stored order of its cell (at: the index of the one kept, or -1)
    // if it comes first among the cell's rows.
    void keepStoredOrder(int& at, const std::vector<Value>& order);
    // The stored order of a grid cell (row × products + column), null when it has none.
    const StoredOrder* storedOrder(size_t cell) const;
    void readPrices();
    Decimal price(const Entry& product);
    void writeDocuments(const std::vector<Entry>& recipients);
    // The recipients with a document of the date, shift and transport.
    QSet<qint64> documentedRecipients() const;
    qint64 routeKey() const;
    // The values of a cell's statement, set in `params`, so that one vector serves every cell.
    void cellParams(const CellWrite& cell, std::vector<Value>& params) const;
    // The log lines of the cells' statements, in grid order. Made on the side file's thread while
    // the statements run, from what nothing changes meanwhile.
    QByteArray logLines() const;
    void rollback(const QString& cause);

    Datasets& db_;
    QString logFile_;
    QString date_;
    int shift_;
    qint64 transportKey_ = 0;
    QString transportName_;
    QString logFailure_;
    std::unique_ptr<PendingLog> appending_;  // the lines of the last write on their way to the log
    std::vector<StoredOrder> storedOrders_;  // of the grid's cells
    std::vector<int> storedAt_;  // of each grid cell, row by row: its stored order's index, or -1
    std::vector<DayOrder> dayOrders_;
    std::vector<CellWrite> cellWrites_;  // of the grid being written, in grid order
    QHash<qint64, int> priceRows_;       // product key: its price row in SqlRASCEN
    QHash<qint64, Decimal> prices_;      // product key: its price, once looked up
    std::optional<qint64> lastPriced_;   // the product whose price was looked up last
};

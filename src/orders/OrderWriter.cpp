#include "orders/OrderWriter.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "context/Log.h"
#include "data/DatabaseDate.h"
#include "data/DatabaseError.h"
#include "data/Datasets.h"
#include "data/IdList.h"
#include "data/Keys.h"
#include "data/Trim.h"
#include "data/Warn.h"
#include "orders/CellText.h"
#include "orders/OrderCell.h"
#include "orders/PendingLog.h"
#include "widgets/TStringGrid.h"

namespace {

// The order rows that a document lists: all of the recipient's of the date and shift, or those of
// the transport and route.
const QString kRecipientOrders =
    QStringLiteral("select * from TZAKAZ where FMAGAZIN=? and FDATE=? and FSMENA=? order by _ID");
const QString kRouteOrders = QStringLiteral(
    "select * from TZAKAZ where FMAGAZIN=? and FDATE=? and FSMENA=? and FTRANSPORT=? and "
    "fmarshrut=? order by _ID");
const QString kDayDocuments =
    QStringLiteral("select fclient from Tdocument where fdate=? and fsmena=? and ftransport=?");

const QString kDeleteWork = QStringLiteral("delete from TRABOTA where FDATE=? and FSMENA=?");
// The day's orders, each with its rank among the rows of its cell: those of the lowest rank
// come first, the newest of them first, as "order by FUD=1, _ID desc" puts them.
const QString kDayOrders = QStringLiteral(
    "select _ID, FMAGAZIN, FTOVAR, FUD, FKOLVO, FNAKL, coalesce(FUD=1, -1) as FRANK, FTRANSPORT, "
    "fmarshrut from TZAKAZ where FDATE=? and FSMENA=?");
// Of several rows of one product the live one comes first, then the newest: the order the grid
// load shows.
const QString kPrices = QStringLiteral("select * from TRASCEN order by FUD=1, _ID desc");
const QString kPrice =
    QStringLiteral("select * from TRASCEN where FTOVAR=? order by FUD=1, _ID desc");
const QString kUpdateOrder = QStringLiteral(
    "update TZAKAZ set FMAGAZIN=?, FTRANSPORT=?, FTOVAR=?, FMAGAZIND=?, FTRANSPORTD=?, FTOVARD=?, "
    "FKOLVO=?, FDATE=?, FUD=?, FNAKL=?, FSMENA=?, FCENA=?, FSUM=?, fkolob=? where _ID=?");
const QString kInsertOrder = QStringLiteral(
    "insert into TZAKAZ (FMAGAZIN, FTRANSPORT, FTOVAR, FMAGAZIND, FTRANSPORTD, FTOVARD, FKOLVO, "
    "FDATE, FUD, FNAKL, FSMENA, FCENA, FSUM, fkolob, fmarshrut) "
    "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
const QString kInsertWork =
    QStringLiteral("insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) values (?,?,?,?)");
const QString kDocuments = QStringLiteral(
    "select * from Tdocument where fclient=? and fdate=? and fsmena=? and ftransport=?");
const QString kInsertDocument = QStringLiteral(
    "insert into Tdocument (fpozitions, fclient, fdate, fsmena, ftransport, fmarshrut) "
    "values (?,?,?,?,?,?)");
const QString kUpdateDocument = QStringLiteral(
    "update Tdocument set fpozitions=? where fclient=? and fdate=? and fsmena=? and ftransport=? "
    "and fmarshrut=?");
const QString kLivePrices = QStringLiteral("select * from trascen where fud<>1");
const QString kBegin = QStringLiteral("begin immediate");
const QString kCommit = QStringLiteral("commit");
const QString kRollback = QStringLiteral("rollback");

QString nameAt(const Dataset& ds, int row) {
    return trimText(valueText(ds.value(row, ds.fieldIndex(QStringLiteral("FDESCR")))));
}

// The form in which grid names and list names are compared.
QString nameKey(const QString& name) { return trimText(name).toCaseFolded(); }

// Rows of a list by name key; a name held by several rows maps to -1.
QHash<QString, int> rowsByName(const Dataset& ds) {
    QHash<QString, int> rows;
    for (int row = 0; row < ds.recordCount(); ++row) {
        const QString name = nameKey(nameAt(ds, row));
        const auto it = rows.constFind(name);
        rows.insert(name, it == rows.cend() ? row : -1);
    }
    return rows;
}

// The cells of the grid's rows and product columns that hold anything: a log line at most each.
int filledCells(const TStringGrid& grid) {
    int filled = 0;
    for (int row = 1; row < grid.rowCount(); ++row)
        for (int col = 2; col < grid.colCount(); ++col) filled += !grid.cell(col, row).isEmpty();
    return filled;
}

// Adds a key to a list of keys joined by commas.
void appendKey(QString& list, qint64 key) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, key).ptr;
    if (!list.isEmpty()) list += QLatin1Char(',');
    list += QLatin1String(digits, end - digits);
}

// The log stamp of the moment; the local time is looked up only when the minute changes.
class MinuteStamp {
  public:
    const QString& now() {
        constexpr qint64 kMinuteMs = 60'000;
        const qint64 minute = QDateTime::currentMSecsSinceEpoch() / kMinuteMs;
        if (minute != minute_) {
            minute_ = minute;
            text_ = logStamp(QDateTime::fromMSecsSinceEpoch(minute * kMinuteMs));
        }
        return text_;
    }

  private:
    qint64 minute_ = -1;
    QString text_;
};

// The line that tells the operator why the write stopped.
QString causeOf(const std::exception& e) {
    if (const auto* failure = dynamic_cast<const OrderWriter::Failure*>(&e))
        return failure->cause();
    if (const auto* error = dynamic_cast<const DatabaseError*>(&e))
        return QStringLiteral("%1 (%2)").arg(databaseCause(*error), error->message());
    return QStringLiteral("Ошибка: %1").arg(QString::fromUtf8(e.what()));
}

}  // namespace

OrderWriter::OrderWriter(Datasets& db, const QString& logFile, const QDate& date, int shift)
    : db_(db), logFile_(logFile), date_(databaseDate(date)), shift_(shift) {}

OrderWriter::~OrderWriter() = default;

QString OrderWriter::confirmationText() const {
    const Dataset& route = db_.Sqlmarshrut;
    const Dataset& transport = db_.SqlTRANSPORT;
    return QStringLiteral("Дата, смена, фильтр, маршрут-") + nameAt(route, route.recNo()) +
           QStringLiteral(", транспорт - ") + nameAt(transport, transport.recNo()) +
           QStringLiteral(" ,  указаны правильно? ПРОВЕРЬТЕ ПЕРЕД ПЕЧАТЬЮ!!");
}

bool OrderWriter::listsReady() const {
    return currentKey(db_.Sqlmagazin) && currentKey(db_.SqlTRANSPORT);
}

void OrderWriter::write(const TStringGrid& grid, const std::optional<QStringList>& checkedStaff,
                        const RowDone& rowDone) {
    const Dataset& transport = db_.SqlTRANSPORT;
    const auto transportKey = currentKey(transport);
    if (!transportKey) throw std::runtime_error("no current transport");
    transportKey_ = *transportKey;
    transportName_ = nameAt(transport, transport.recNo());
    const std::vector<Entry> recipients = rowRecipients(grid);
    const std::vector<Entry> products = columnProducts(grid);
    std::vector<Worker> workers;
    if (checkedStaff) workers = checkedWorkers(*checkedStaff);

    const ControlsDisabled quiet(db_.all());
    appending_.reset();  // the lines of an earlier write are in the log before it is read
    auto pending = std::make_unique<PendingLog>(db_.Sqlexe, logFile_);
    try {
        logFailure_ = pending->recover();
        db_.Sqlexe.execSql(kBegin);
    } catch (const std::exception& e) {
        throw Failure(causeOf(e), true);  // nothing began: nothing to undo or log
    }
    try {
        pending->mark();
        planCells(grid, recipients, products);
        if (!cellWrites_.empty()) pending->prepare([this] { return logLines(); });
        writeAll(grid, recipients, products, workers, rowDone);
        pending->settle();
        db_.Sqlexe.execSql(kCommit);
    } catch (const std::exception& e) {
        const QString cause = causeOf(e);
        pending->discard();
        rollback(cause);
        throw Failure(cause, true);
    }
    pending->finish();
    appending_ = std::move(pending);
}

const QString& OrderWriter::logFailure() {
    if (appending_) {
        if (QString failure = appending_->failure(); !failure.isEmpty())
            logFailure_ = std::move(failure);
        appending_.reset();
    }
    return logFailure_;
}

void OrderWriter::planCells(const TStringGrid& grid, const std::vector<Entry>& recipients,
                            const std::vector<Entry>& products) {
    db_.Sqlexe.execSql(kDeleteWork, {date_, shift_});
    readStoredOrders(recipients, products);
    readPrices();
    cellWrites_.clear();
    cellWrites_.reserve(size_t(filledCells(grid)));
    for (size_t i = 0; i < recipients.size(); ++i) {
        db_.Sqlmagazin.moveTo(recipients[i].row);
        for (size_t k = 0; k < products.size(); ++k) {
            db_.SqlNomenkl.moveTo(products[k].row);
            try {
                planCell(recipients[i], products[k], grid.cell(int(k) + 2, int(i) + 1),
                         storedOrder(i * products.size() + k), int(i), int(k));
            } catch (const CellFault& fault) {
                throw cellFailure(grid, recipients, products, int(i), int(k), fault);
            }
        }
    }
}

void OrderWriter::writeAll(const TStringGrid& grid, const std::vector<Entry>& recipients,
                           const std::vector<Entry>& products, const std::vector<Worker>& workers,
                           const RowDone& rowDone) {
    writeCells(grid, recipients, products, rowDone);
    // The prices list holds the price rows of the product looked up last, as after a look-up of
    // each cell's own.
    if (lastPriced_) db_.SqlRASCEN.query(kPrice, {*lastPriced_});
    for (const Worker& worker : workers)
        db_.Sqlexe.execSql(kInsertWork, {worker.key, date_, shift_, worker.ktu});
    writeDocuments(recipients);
}

void OrderWriter::writeCells(const TStringGrid& grid, const std::vector<Entry>& recipients,
                             const std::vector<Entry>& products, const RowDone& rowDone) {
    const int rows = int(recipients.size());
    auto cell = cellWrites_.cbegin();
    std::vector<Value> params;
    for (int i = 0; i < rows; ++i) {
        for (; cell != cellWrites_.cend() && cell->row == i; ++cell) {
            cellParams(*cell, params);
            try {
                db_.Sqlexe.execSql(cell->update ? kUpdateOrder : kInsertOrder, params);
                if (!cell->update) dayOrders_.push_back({db_.Sqlexe.lastInsertId(), i, true, true});
            } catch (const DatabaseError& e) {
                // The dataset refuses only numbers that the database would not keep exactly.
                if (e.kind() != DatabaseError::Kind::Refused) throw;
                throw cellFailure(grid, recipients, products, i, cell->column,
                                  {QStringLiteral("число вне допустимого диапазона")});
            }
        }
        if (rowDone) rowDone(i + 1, rows);
    }
}

OrderWriter::Failure OrderWriter::cellFailure(const TStringGrid& grid,
                                              const std::vector<Entry>& recipients,
                                              const std::vector<Entry>& products, int row,
                                              int column, const CellFault& fault) {
    return Failure(QStringLiteral("Строка %1 «%2», столбец %3 «%4»: «%5» — %6")
                       .arg(row + 1)
                       .arg(recipients[size_t(row)].name)
                       .arg(column + 1)
                       .arg(products[size_t(column)].name, trimText(grid.cell(column + 2, row + 1)),
                            fault.reason),
                   true);
}

void OrderWriter::reloadLists(bool ingredientOn, bool staffOn) {
    if (ingredientOn) db_.SqlRASCEN.query(kLivePrices);
    if (staffOn) {
        db_.SqlRABOTA.close();
        db_.SqlRABOTA.open();
    }
    db_.SqlZAKAZ.close();
    db_.SqlZAKAZ.open();
}

std::vector<OrderWriter::Entry> OrderWriter::rowRecipients(const TStringGrid& grid) const {
    QStringList names;
    for (int r = 1; r < grid.rowCount(); ++r) names << grid.cell(0, r);
    return entriesFor(db_.Sqlmagazin, names, {"Строка", "получателей"});
}

std::vector<OrderWriter::Entry> OrderWriter::columnProducts(const TStringGrid& grid) const {
    QStringList names;
    for (int c = 2; c < grid.colCount(); ++c) names << grid.cell(c, 0);
    return entriesFor(db_.SqlNomenkl, names, {"Столбец", "изделий"});
}

std::vector<OrderWriter::Entry> OrderWriter::entriesFor(const Dataset& list,
                                                        const QStringList& names,
                                                        const Kind& kind) {
    if (auto entries = entriesByPosition(list, names)) return *std::move(entries);
    return entriesByName(list, names, kind);
}

std::optional<std::vector<OrderWriter::Entry>> OrderWriter::entriesByPosition(
    const Dataset& list, const QStringList& names) {
    if (list.recordCount() < names.size()) return std::nullopt;
    std::vector<Entry> entries;
    for (int row = 0; row < names.size(); ++row) {
        const QString name = nameAt(list, row);
        const auto key = keyAt(list, row);
        if (!key || nameKey(name) != nameKey(names[row])) return std::nullopt;
        entries.push_back({row, *key, name});
    }
    return entries;
}

std::vector<OrderWriter::Entry> OrderWriter::entriesByName(const Dataset& list,
                                                           const QStringList& names,
                                                           const Kind& kind) {
    const QHash<QString, int> rows = rowsByName(list);
    QHash<QString, int> inGrid;
    for (const QString& name : names) ++inGrid[nameKey(name)];
    const QString listName = QString::fromUtf8(kind.list);
    std::vector<Entry> entries;
    for (int i = 0; i < names.size(); ++i) {
        const auto refuse = [&](const QString& reason) {
            return Failure(QStringLiteral("%1 %2 «%3»: %4")
                               .arg(QString::fromUtf8(kind.place))
                               .arg(i + 1)
                               .arg(trimText(names[i]), reason),
                           false);
        };
        const QString key = nameKey(names[i]);
        if (inGrid.value(key) > 1) throw refuse(QStringLiteral("это имя в сетке не одно"));
        const int row = rows.value(key, -2);  // -1: several rows hold the name
        if (row == -1) throw refuse(QStringLiteral("в списке %1 это имя не одно").arg(listName));
        const auto listKey = keyAt(list, row);
        if (!listKey) throw refuse(QStringLiteral("нет в списке %1").arg(listName));
        entries.push_back({row, *listKey, nameAt(list, row)});
    }
    return entries;
}

std::vector<OrderWriter::Worker> OrderWriter::checkedWorkers(const QStringList& items) const {
    const Dataset& staff = db_.Sqlschtat;
    std::vector<Worker> workers;
    for (const QString& item : items) {
        const auto refuse = [&](const QString& reason) {
            return Failure(QStringLiteral("Работник «%1»: %2").arg(trimText(item), reason), false);
        };
        const std::optional<qint64> key = itemKey(item);
        int row = 0;
        while (row < staff.recordCount() && keyAt(staff, row) != key) ++row;
        if (!key || row == staff.recordCount()) throw refuse(QStringLiteral("нет в списке штата"));
        const Value ktu = staff.value(row, staff.fieldIndex(QStringLiteral("FKTU")));
        if (ktu.text()) throw refuse(QStringLiteral("КТУ не число"));
        workers.push_back({*key, ktu});
    }
    return workers;
}

void OrderWriter::planCell(const Entry& recipient, const Entry& product, const QString& text,
                           const StoredOrder* stored, int row, int column) {
    const auto cell = splitOrderCell(text);
    if (!cell) return;
    const auto& [quantity, returns, emptied] = *cell;
    const std::optional<Decimal> number = quantityNumber(quantity);
    if (!number) throw CellFault{QStringLiteral("не количество")};

    const Decimal unitPrice = price(product);
    // An emptied cell cancels a live stored order; a deleted one stays as it is, and without one
    // there is nothing to cancel. A cell of returns alone has no order to insert.
    if (emptied ? !stored || stored->deleted : !stored && trimText(quantity).isEmpty()) return;
    const bool update = stored != nullptr;
    // The update moves the order to the write's transport.
    if (update) {
        DayOrder& order = dayOrders_[stored->dayOrder];
        order.onRoute = order.onRouteWhenMoved;
    }

    // An order whose quantity changed is invoiced again.
    QString invoice = QStringLiteral("0");
    if (update && quantity == quantityText(stored->quantity)) invoice = trimText(stored->invoice);
    Decimal sum;
    try {
        sum = unitPrice.mulTruncated(*number);
    } catch (const std::overflow_error&) {
        throw CellFault{QStringLiteral("сумма (цена %1 × количество) вне допустимого диапазона")
                            .arg(unitPrice.toPlainString())};
    }
    cellWrites_.push_back({&recipient, &product, row, column, update, *number, invoice, unitPrice,
                           sum, returnsValue(returns), update ? stored->key : routeKey()});
}

void OrderWriter::cellParams(const CellWrite& cell, std::vector<Value>& params) const {
    params.resize(15);
    Value* p = params.data();
    p[0] = cell.recipient->key;
    p[1] = transportKey_;
    p[2] = cell.product->key;
    p[3] = cell.recipient->name;
    p[4] = transportName_;
    p[5] = cell.product->name;
    p[6] = cell.quantity;
    p[7] = date_;
    p[8] = 0;
    p[9] = cell.invoice;
    p[10] = shift_;
    p[11] = cell.price;
    p[12] = cell.sum;
    p[13] = cell.returns;
    p[14] = cell.key;
}

void OrderWriter::readStoredOrders(const std::vector<Entry>& recipients,
                                   const std::vector<Entry>& products) {
    QHash<qint64, size_t> rows, columns;
    for (size_t i = 0; i < recipients.size(); ++i) rows.insert(recipients[i].key, i);
    for (size_t k = 0; k < products.size(); ++k) columns.insert(products[k].key, k);
    const size_t cells = recipients.size() * products.size();
    storedAt_.assign(cells, -1);
    storedOrders_.clear();
    storedOrders_.reserve(cells);  // pages that no order takes are never touched
    dayOrders_.clear();
    dayOrders_.reserve(cells);
    const std::optional<qint64> route = currentKey(db_.Sqlmarshrut);
    const auto is = [](const Value& value, std::optional<qint64> key) {
        const qint64* held = value.integer();
        return held && key && *held == *key;
    };
    Dataset orders(QStringLiteral("storedOrders"));
    orders.setFileName(db_.Sqlexe.fileName());
    // The kinds the orders list reads these columns as.
    orders.declareFields({{QStringLiteral("_ID"), FieldKind::Integer},
                          {QStringLiteral("FMAGAZIN"), FieldKind::Integer},
                          {QStringLiteral("FTOVAR"), FieldKind::Integer},
                          {QStringLiteral("FUD"), FieldKind::Integer},
                          {QStringLiteral("FKOLVO"), FieldKind::Decimal},
                          {QStringLiteral("FNAKL"), FieldKind::Text, 255},
                          {QStringLiteral("FRANK"), FieldKind::Integer},
                          {QStringLiteral("FTRANSPORT"), FieldKind::Integer},
                          {QStringLiteral("fmarshrut"), FieldKind::Integer}});
    orders.eachRow(kDayOrders, {date_, shift_}, [&](const std::vector<Value>& order) {
        // Keys that are no integers match no cell's look-up, as they match no recipient's orders.
        const qint64* key = order[0].integer();
        const qint64* recipient = order[1].integer();
        const auto row = recipient ? rows.constFind(*recipient) : rows.cend();
        if (!key || row == rows.cend()) return;
        const bool onRoute = is(order[8], route);
        dayOrders_.push_back({*key, int(*row), onRoute && is(order[7], transportKey_), onRoute});
        const qint64* product = order[2].integer();
        const auto column = product ? columns.constFind(*product) : columns.cend();
        if (column != columns.cend())
            keepStoredOrder(storedAt_[*row * products.size() + *column], order);
    });
}

// The first of a cell's rows is kept: the lowest rank, then the highest key (one pass instead of a
// sort).
void OrderWriter::keepStoredOrder(int& at, const std::vector<Value>& order) {
    const qint64 key = *order[0].integer();
    const int rank = int(*order[6].integer());
    if (at >= 0) {
        const StoredOrder& chosen = storedOrders_[size_t(at)];
        if (rank != chosen.rank ? rank > chosen.rank : key < chosen.key) return;
    } else {
        at = int(storedOrders_.size());
        storedOrders_.emplace_back();
    }
    const qint64* mark = order[3].integer();
    storedOrders_[size_t(at)] = {.key = key,
                                 .quantity = order[4],
                                 .invoice = valueText(order[5]),
                                 .rank = rank,
                                 .deleted = mark && *mark == 1,
                                 .dayOrder = dayOrders_.size() - 1};
}

const OrderWriter::StoredOrder* OrderWriter::storedOrder(size_t cell) const {
    const int at = storedAt_[cell];
    return at < 0 ? nullptr : &storedOrders_[size_t(at)];
}

// Where each product's first price row stands; its price is read when a cell asks for it.
void OrderWriter::readPrices() {
    Dataset& prices = db_.SqlRASCEN;
    prices.query(kPrices);
    const int product = prices.fieldIndex(QStringLiteral("FTOVAR"));
    priceRows_.clear();
    prices_.clear();
    lastPriced_.reset();
    for (int row = 0; row < prices.recordCount(); ++row)
        if (const qint64* p = prices.value(row, product).integer(); p && !priceRows_.contains(*p))
            priceRows_.insert(*p, row);
}

Decimal OrderWriter::price(const Entry& product) {
    lastPriced_ = product.key;
    if (const auto known = prices_.constFind(product.key); known != prices_.cend()) return *known;
    Decimal price;  // 0 without a price row
    if (const int row = priceRows_.value(product.key, -1); row >= 0) {
        Dataset& prices = db_.SqlRASCEN;
        prices.moveTo(row);
        price = prices.field(QStringLiteral("FCENAR")).asDecimal();  // an empty price reads as 0
    }
    prices_.insert(product.key, price);
    return price;
}

// Every recipient with orders of the date and shift gets a document that lists them: a new one
// all of them, one of the transport already there those of the route.
void OrderWriter::writeDocuments(const std::vector<Entry>& recipients) {
    if (recipients.empty()) return;
    const QSet<qint64> documented = documentedRecipients();
    std::sort(dayOrders_.begin(), dayOrders_.end(), [](const DayOrder& a, const DayOrder& b) {
        return std::tie(a.recipient, a.key) < std::tie(b.recipient, b.key);
    });
    auto order = dayOrders_.cbegin();
    for (int i = 0; i < int(recipients.size()); ++i) {
        const Entry& recipient = recipients[size_t(i)];
        db_.Sqlmagazin.moveTo(recipient.row);
        const bool update = documented.contains(recipient.key);
        // A new document lists all of the recipient's orders, one already there those of the route.
        QString keys;
        for (; order != dayOrders_.cend() && order->recipient == i; ++order)
            if (!update || order->onRoute) appendKey(keys, order->key);
        // The lists hold the last recipient's documents as they were before its own was written,
        // and the order rows that it lists, as after a query of each one's own.
        if (&recipient == &recipients.back()) {
            db_.Sqldocs.query(kDocuments, {recipient.key, date_, shift_, transportKey_});
            if (update)
                db_.SqlZAKAZ.query(kRouteOrders,
                                   {recipient.key, date_, shift_, transportKey_, routeKey()});
            else
                db_.SqlZAKAZ.query(kRecipientOrders, {recipient.key, date_, shift_});
        }
        if (!update) {
            if (!keys.isEmpty())
                db_.Sqlexe.execSql(kInsertDocument,
                                   {keys, recipient.key, date_, shift_, transportKey_, routeKey()});
        } else {
            const qint64 route = routeKey();
            if (!keys.isEmpty())
                db_.Sqlexe.execSql(kUpdateDocument,
                                   {keys, recipient.key, date_, shift_, transportKey_, route});
        }
    }
}

QSet<qint64> OrderWriter::documentedRecipients() const {
    Dataset documents(QStringLiteral("documents"));
    documents.setFileName(db_.Sqlexe.fileName());
    documents.declareFields({{QStringLiteral("fclient"), FieldKind::Integer}});
    QSet<qint64> recipients;
    documents.eachRow(kDayDocuments, {date_, shift_, transportKey_},
                      [&](const std::vector<Value>& row) {
                          if (const qint64* recipient = row[0].integer())
                              recipients.insert(*recipient);
                      });
    return recipients;
}

qint64 OrderWriter::routeKey() const {
    const Dataset& route = db_.Sqlmarshrut;
    if (const auto key = currentKey(route)) return *key;
    throw Failure(QStringLiteral("Не выбран маршрут"), true);
}

QByteArray OrderWriter::logLines() const {
    QByteArray lines;
    MinuteStamp stamp;
    QString statement;
    std::vector<Value> params;
    for (const CellWrite& cell : cellWrites_) {
        cellParams(cell, params);
        Dataset::expandSql(cell.update ? kUpdateOrder : kInsertOrder, params, statement);
        appendLogLine(lines, stamp.now(), statement);
        // Room for a line of about this length per cell, so that the lines are not copied again
        // and again as they grow.
        if (&cell == &cellWrites_.front())
            lines.reserve(lines.size() * 5 / 4 * qsizetype(cellWrites_.size()));
    }
    return lines;
}

// Undoes the write and logs that with its cause; an error that already ended the transaction
// leaves nothing to undo.
void OrderWriter::rollback(const QString& cause) {
    try {
        db_.Sqlexe.execSql(kRollback);
    } catch (const std::exception& e) {
        warnFailure("order write rollback failed", e);
    }
    WriteLog(logFile_, logStamp(),
             kRollback + QStringLiteral(" -- запись сетки отменена: ") + cause);
}

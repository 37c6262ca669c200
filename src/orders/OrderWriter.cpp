#include "orders/OrderWriter.h"

#include <QHash>
#include <stdexcept>

#include "app/Log.h"
#include "data/Datasets.h"
#include "data/IdList.h"
#include "data/Keys.h"
#include "data/Trim.h"
#include "orders/CellText.h"
#include "orders/OrderCell.h"
#include "widgets/TStringGrid.h"

namespace {

const QString kDeleteWork = QStringLiteral("delete from TRABOTA where FDATE=? and FSMENA=?");
// Of several rows the live one comes first, then the newest: the order the grid load shows.
const QString kStoredOrder = QStringLiteral(
    "select * from TZAKAZ where FMAGAZIN=? and FTOVAR=? and FDATE=? and FSMENA=? "
    "order by FUD=1, _ID desc");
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
const QString kRecipientOrders =
    QStringLiteral("select * from TZAKAZ where FMAGAZIN=? and FDATE=? and FSMENA=? order by _ID");
const QString kRouteOrders = QStringLiteral(
    "select * from TZAKAZ where FMAGAZIN=? and FDATE=? and FSMENA=? and FTRANSPORT=? "
    "and fmarshrut=? order by _ID");
const QString kInsertDocument = QStringLiteral(
    "insert into Tdocument (fpozitions, fclient, fdate, fsmena, ftransport, fmarshrut) "
    "values (?,?,?,?,?,?)");
const QString kUpdateDocument = QStringLiteral(
    "update Tdocument set fpozitions=? where fclient=? and fdate=? and fsmena=? and ftransport=? "
    "and fmarshrut=?");
const QString kLivePrices = QStringLiteral("select * from trascen where fud<>1");

QString nameAt(const Dataset& ds, int row) {
    return trimText(valueText(ds.value(row, ds.fieldIndex(QStringLiteral("FDESCR")))));
}

// Rows of a list by trimmed name, letter case ignored; a name held by several rows maps to -1.
QHash<QString, int> rowsByName(const Dataset& ds) {
    QHash<QString, int> rows;
    for (int row = 0; row < ds.recordCount(); ++row) {
        const QString name = nameAt(ds, row).toCaseFolded();
        const auto it = rows.constFind(name);
        rows.insert(name, it == rows.cend() ? row : -1);
    }
    return rows;
}

// A KTU as written: a number, or NULL when there is none.
Value ktuValue(const Value& stored) {
    if (const QString* text = stored.text())
        throw std::runtime_error("KTU is not a number: " + text->toStdString());
    return stored;
}

}  // namespace

OrderWriter::OrderWriter(Datasets& db, const QString& logFile, const QDate& date, int shift)
    : db_(db),
      logFile_(logFile),
      date_(date.toString(QStringLiteral("yyyy-MM-dd"))),
      shift_(shift) {}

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

void OrderWriter::write(const TStringGrid& grid, const std::optional<QStringList>& checkedStaff) {
    const Dataset& transport = db_.SqlTRANSPORT;
    const auto transportKey = currentKey(transport);
    if (!transportKey) throw std::runtime_error("no current transport");
    transportKey_ = *transportKey;
    transportName_ = nameAt(transport, transport.recNo());
    const std::vector<Entry> recipients = rowRecipients(grid);
    const std::vector<Entry> products = columnProducts(grid);
    std::vector<Worker> workers;
    if (checkedStaff) workers = checkedWorkers(*checkedStaff);

    db_.Sqlexe.execSql(kDeleteWork, {date_, shift_});
    for (size_t i = 0; i < recipients.size(); ++i) {
        db_.Sqlmagazin.moveTo(recipients[i].row);
        for (size_t k = 0; k < products.size(); ++k) {
            db_.SqlNomenkl.moveTo(products[k].row);
            writeCell(recipients[i], products[k], grid.cell(int(k) + 2, int(i) + 1));
        }
    }
    for (const Worker& worker : workers)
        db_.Sqlexe.execSql(kInsertWork, {worker.key, date_, shift_, worker.ktu});
    for (const Entry& recipient : recipients) {
        db_.Sqlmagazin.moveTo(recipient.row);
        writeDocument(recipient);
    }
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
    return entriesNamed(db_.Sqlmagazin, names, "recipient");
}

std::vector<OrderWriter::Entry> OrderWriter::columnProducts(const TStringGrid& grid) const {
    QStringList names;
    for (int c = 2; c < grid.colCount(); ++c) names << grid.cell(c, 0);
    return entriesNamed(db_.SqlNomenkl, names, "product");
}

std::vector<OrderWriter::Entry> OrderWriter::entriesNamed(const Dataset& list,
                                                          const QStringList& names,
                                                          const char* kind) {
    const QHash<QString, int> rows = rowsByName(list);
    std::vector<Entry> entries;
    for (const QString& text : names) {
        const QString name = trimText(text);
        const int row = rows.value(name.toCaseFolded(), -1);
        const auto key = keyAt(list, row);
        if (!key)
            throw std::runtime_error(std::string("not exactly one ") + kind + " named " +
                                     name.toStdString());
        entries.push_back({row, *key, nameAt(list, row)});
    }
    return entries;
}

std::vector<OrderWriter::Worker> OrderWriter::checkedWorkers(const QStringList& items) const {
    const Dataset& staff = db_.Sqlschtat;
    std::vector<Worker> workers;
    for (const QString& item : items) {
        const std::optional<qint64> key = itemKey(item);
        int row = 0;
        while (row < staff.recordCount() && keyAt(staff, row) != key) ++row;
        if (!key || row == staff.recordCount())
            throw std::runtime_error("worker not in the staff list: " + item.toStdString());
        workers.push_back(
            {*key, ktuValue(staff.value(row, staff.fieldIndex(QStringLiteral("FKTU"))))});
    }
    return workers;
}

void OrderWriter::writeCell(const Entry& recipient, const Entry& product, const QString& text) {
    const auto cell = splitOrderCell(text);
    if (!cell) return;
    const auto& [quantity, returns] = *cell;

    Dataset& stored = db_.SqlZAKAZ;
    stored.query(kStoredOrder, {recipient.key, product.key, date_, shift_});
    const Decimal unitPrice = price(product);
    const bool update = stored.recordCount() > 0;
    if (!update && trimText(quantity).isEmpty()) return;

    // An order whose quantity changed is invoiced again.
    QString invoice = QStringLiteral("0");
    if (update && quantity == quantityText(stored.field(QStringLiteral("FKOLVO")).value()))
        invoice = trimText(stored.field(QStringLiteral("FNAKL")).asText());
    const Decimal number = quantityNumber(quantity);
    std::vector<Value> params{recipient.key,
                              transportKey_,
                              product.key,
                              recipient.name,
                              transportName_,
                              product.name,
                              number,
                              date_,
                              0,
                              invoice,
                              shift_,
                              unitPrice,
                              unitPrice.mulTruncated(number),
                              returnsValue(returns)};
    if (update) {
        params.emplace_back(stored.field(QStringLiteral("_ID")).asInteger());
        log(kUpdateOrder, params);
        db_.Sqlexe.execSql(kUpdateOrder, params);
    } else {
        params.emplace_back(routeKey());
        db_.Sqlexe.execSql(kInsertOrder, params);
        log(kInsertOrder, params);
    }
}

Decimal OrderWriter::price(const Entry& product) {
    Dataset& prices = db_.SqlRASCEN;
    prices.query(kPrice, {product.key});
    if (prices.recordCount() == 0) return {};
    return prices.field(QStringLiteral("FCENAR")).asDecimal();  // an empty price reads as 0
}

void OrderWriter::writeDocument(const Entry& recipient) {
    db_.Sqldocs.query(kDocuments, {recipient.key, date_, shift_, transportKey_});
    if (db_.Sqldocs.recordCount() == 0) {
        const QString keys = orderKeys(kRecipientOrders, {recipient.key, date_, shift_});
        if (!keys.isEmpty())
            db_.Sqlexe.execSql(kInsertDocument,
                               {keys, recipient.key, date_, shift_, transportKey_, routeKey()});
    } else {
        const qint64 route = routeKey();
        const QString keys =
            orderKeys(kRouteOrders, {recipient.key, date_, shift_, transportKey_, route});
        if (!keys.isEmpty())
            db_.Sqlexe.execSql(kUpdateDocument,
                               {keys, recipient.key, date_, shift_, transportKey_, route});
    }
}

// The keys of the order rows a query selects, joined by commas.
QString OrderWriter::orderKeys(const QString& sql, std::vector<Value> params) {
    Dataset& orders = db_.SqlZAKAZ;
    orders.query(sql, std::move(params));
    QStringList keys;
    for (int row = 0; row < orders.recordCount(); ++row)
        keys << QString::number(*keyAt(orders, row));
    return keys.join(QLatin1Char(','));
}

qint64 OrderWriter::routeKey() const {
    const Dataset& route = db_.Sqlmarshrut;
    if (const auto key = currentKey(route)) return *key;
    throw std::runtime_error("no current route");
}

void OrderWriter::log(const QString& sql, const std::vector<Value>& params) const {
    WriteLog(logFile_, logStamp(), Dataset::expandSql(sql, params));
}

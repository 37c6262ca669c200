#include "catalogs/CatalogWrites.h"

#include <QPushButton>
#include <functional>
#include <stdexcept>

#include "catalogs/CatalogsTab.h"
#include "context/AppContext.h"
#include "data/Keys.h"
#include "data/Trim.h"
#include "data/Warn.h"
#include "widgets/Colours.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/Dialogs.h"
#include "widgets/EventGuard.h"

namespace {

// What a write does after its statement, in its closing step and in its failure branches.
enum class Step {
    Refresh,       // post a pending edit into the rows the list holds and redraw it
    Reopen,        // run the list's query again; its first row becomes current
    Relocate,      // make the row written by the update current again, if the list still has it
    Refit,         // size the grid's columns to their contents
    Lock,          // make the book's written boxes read-only
    Colour,        // turn the book's written boxes sky blue
    BrowseSet,     // give the navigator the browse set
    Written,       // "Записано"
    Failed,        // the block's failure message
    ClearInsert,   // InsertFlag := 0
    RebuildStaff,  // tells the window that the staff list changed
};

using enum Step;

const QString kRefreshAndRetry =
    QStringLiteral("Не записано. Повторите после обновления списка кнопкой Refresh");

// A value that cannot be written: the block's failure branch runs.
class BadValue : public std::runtime_error {
  public:
    BadValue() : std::runtime_error("bad value") {}
};

std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

// A column of a statement or of a new record, with the value it gets from the book's list.
struct Column {
    QString name;
    std::function<Value(Dataset& list)> value;
};

enum Trim { Untrimmed, Trimmed };

Value text(const QString& value, Trim trim) { return trim == Trimmed ? trimText(value) : value; }

// The record's text.
Column fieldText(const char* name, Trim trim) {
    const QString field = QString::fromLatin1(name);
    return {field, [field, trim](Dataset& list) { return text(list.field(field).asText(), trim); }};
}

// The box's text.
Column boxText(const char* name, const DBEdit* box, Trim trim) {
    return {QString::fromLatin1(name), [box, trim](Dataset&) { return text(box->text(), trim); }};
}

// A whole number typed in the box; required.
Column boxWholeNumber(const char* name, const DBEdit* box) {
    return {QString::fromLatin1(name), [box](Dataset&) -> Value {
                if (const auto n = wholeNumber(box->text())) return *n;
                throw BadValue();
            }};
}

// The decimal the record holds; nothing when it is empty. Held text that is no number fails.
std::optional<Decimal> heldDecimal(Dataset& list, const QString& field) {
    const Value v = list.field(field).value();
    if (const Decimal* d = v.decimal()) return *d;
    if (const qint64* i = v.integer()) return Decimal::fromInt(*i);
    const QString held = v.text() ? v.text()->trimmed() : QString();
    if (held.isEmpty()) return std::nullopt;
    if (const auto d = Decimal::parse(held)) return d;
    throw BadValue();
}

// The record's decimal, written as an empty text when it has none.
Column optionalDecimal(const char* name) {
    const QString field = QString::fromLatin1(name);
    return {field, [field](Dataset& list) -> Value {
                if (const auto d = heldDecimal(list, field)) return *d;
                return QString();
            }};
}

// The record's decimal; required.
Column requiredDecimal(const char* name) {
    const QString field = QString::fromLatin1(name);
    return {field, [field](Dataset& list) -> Value {
                if (const auto d = heldDecimal(list, field)) return *d;
                throw BadValue();
            }};
}

// The key of a list's current row; required, so that no record is written with a zero key.
Value requiredKey(const Dataset& list) {
    if (const auto key = currentKey(list)) return *key;
    throw BadValue();
}

Column keyOf(const char* name, const Dataset& list) {
    return {QString::fromLatin1(name), [&list](Dataset&) { return requiredKey(list); }};
}

Column constant(const char* name, Value value) {
    return {QString::fromLatin1(name), [value](Dataset&) { return value; }};
}

// A box that holds a number or nothing.
struct NumberBox {
    const DBEdit* box;
    bool whole;
};

// Text typed in a number box that is no number is refused rather than written as nothing.
void checkNumbers(const std::vector<NumberBox>& boxes) {
    for (const NumberBox& b : boxes) {
        const QString typed = b.box->text().trimmed();
        if (typed.isEmpty()) continue;
        if (b.whole ? !wholeNumber(typed) : !Decimal::parse(typed)) throw BadValue();
    }
}

// The rows of the list that are new and not written yet: the posted ones and the one being
// inserted.
std::vector<int> newRows(const Dataset& list) {
    std::vector<int> rows = list.pendingRows();
    if (list.state() == Dataset::State::Insert) rows.push_back(list.recNo());
    return rows;
}

// The values of those of the rows that the file does not hold (they have no key).
std::vector<std::vector<Value>> unwritten(const Dataset& list, const std::vector<int>& rows) {
    std::vector<std::vector<Value>> records;
    for (int row : rows) {
        if (row >= list.recordCount() || keyAt(list, row)) continue;
        std::vector<Value>& record = records.emplace_back();
        for (int c = 0; c < list.columnCount(); ++c) record.push_back(list.value(row, c));
    }
    return records;
}

// The record shows what the update stored.
void showStored(Dataset& list, const std::vector<Column>& columns,
                const std::vector<Value>& values) {
    const bool editing =
        list.state() == Dataset::State::Edit || list.state() == Dataset::State::Insert;
    if (!editing) list.edit();
    for (size_t i = 0; i < columns.size(); ++i)
        if (list.fieldIndex(columns[i].name) >= 0) list.field(columns[i].name).setValue(values[i]);
    if (!editing) list.post();
}

// Sets the columns on every new record of the list that is not written yet (the one being
// inserted and any posted by moving off it) and posts them; false when there is none.
bool postNewRecords(Dataset& list, const std::vector<Column>& columns) {
    std::vector<Value> values;
    for (const Column& c : columns) values.push_back(c.value(list));
    if (list.state() == Dataset::State::Insert) list.post();
    const std::vector<int> rows = list.pendingRows();
    for (int row : rows) {
        list.moveTo(row);
        list.edit();
        for (size_t i = 0; i < columns.size(); ++i) list.field(columns[i].name).setValue(values[i]);
        list.post();
    }
    return !rows.empty();
}

}  // namespace

// How a book's write button writes it.
struct WriteRules {
    std::vector<Column> update = {};  // the columns the UPDATE sets, in statement order
    std::vector<Column> insert = {};  // the columns set on a new record before it is posted
    std::vector<NumberBox> numbers = {};
    std::vector<DBEdit*> locked = {};
    std::vector<DBEdit*> skyBlue = {};
    std::vector<Step> afterUpdate = {Refit, Lock, Colour, BrowseSet, Written};
    std::vector<Step> afterInsert = {Refit, Lock, Colour, BrowseSet, Written};
    std::vector<Step> closing = {};  // the insert block's last step, on every press
    std::vector<Step> updateFailed = {};
    std::vector<Step> insertFailed = {};
    QString updateFailText = kRefreshAndRetry;
    QString insertFailText = kRefreshAndRetry;
    bool clearsInsertAtEnd = false;
};

namespace {

// A book's write rules and the controls they act on.
struct Write {
    BookId id;
    const WriteRules& rules;
    QString table;
    Dataset& list;
    DBGrid* grid;
    DBNavigator* navigator;
};

// Runs the steps in order; Failed shows failText, Relocate makes the row with the key current
// again.
void run(AppContext& context, const Write& book, const std::vector<Step>& steps,
         const QString& failText = {}, std::optional<qint64> key = {}) {
    Dataset& list = book.list;
    for (Step step : steps) {
        switch (step) {
            case Refresh:
                list.refresh();
                break;
            case Reopen:
                list.close();
                list.open();
                break;
            case Relocate:
                if (key) list.locate(QStringLiteral("_ID"), *key);
                break;
            case Refit:
                book.grid->autoSizeColumns();
                break;
            case Lock:
                for (DBEdit* box : book.rules.locked) box->setReadOnly(true);
                break;
            case Colour:
                for (DBEdit* box : book.rules.skyBlue) box->setColor(clSkyBlue);
                break;
            case BrowseSet:
                CatalogsTab::browseSet(book.navigator);
                break;
            case Written:
                dialogs().message(QStringLiteral("Записано"));
                break;
            case Failed:
                dialogs().message(failText);
                break;
            case ClearInsert:
                context.state.InsertFlag = 0;
                break;
            case RebuildStaff:
                emit context.staffListChanged();
                break;
        }
    }
}

// An edited record: one UPDATE of the row with the current record's key, every value bound.
void updateBlock(AppContext& context, const Write& book) {
    WindowState& s = context.state;
    const WriteRules& rules = book.rules;
    if (!s.ModifiedFlag || s.InsertFlag) return;
    if (!context.edits.isCurrent(book.list)) {
        dialogs().message(
            QStringLiteral("Не записано: выбрана не та запись, которую редактировали: ") +
            context.edits.of(book.list)->book);
        return;
    }
    try {
        const Value key = requiredKey(book.list);
        checkNumbers(rules.numbers);
        QStringList sets;
        std::vector<Value> values;
        for (const Column& c : rules.update) {
            sets << c.name + QStringLiteral(" = ?");
            values.push_back(c.value(book.list));
        }
        values.push_back(key);
        context.db.Sqlexe.execSql(QStringLiteral("UPDATE %1 SET %2 WHERE _ID = ?")
                                      .arg(book.table, sets.join(QStringLiteral(", "))),
                                  values);
        context.edits.close(book.list);
        showStored(book.list, rules.update, values);
        s.ModifiedFlag = 0;
        run(context, book, rules.afterUpdate, {}, *key.integer());
    } catch (const std::exception& e) {
        warnFailure("reference book update failed", e);
        run(context, book, rules.updateFailed, rules.updateFailText);
    }
}

// The list read again as the file holds it, and the new records that were not written appended
// again with their values, the last one open for another press.
void offerAgain(CatalogsTab& tab, const Write& book,
                const std::vector<std::vector<Value>>& records) {
    Dataset& list = book.list;
    list.close();
    list.open();
    const int key = list.fieldIndex(QStringLiteral("_ID"));
    for (const std::vector<Value>& record : records) {
        list.append();
        for (int c = 0; c < list.columnCount(); ++c)
            if (c != key) list.field(c).setValue(record[size_t(c)]);
    }
    tab.insertAgain(book.id);
}

// A new record: posted to the list, which writes it as one INSERT. The closing step runs on
// every press, inside the same guard. True when a record that was not written waits for
// another press.
bool insertBlock(AppContext& context, CatalogsTab& tab, const Write& book) {
    const WriteRules& rules = book.rules;
    std::vector<int> rows;  // the new rows of this press until they are written
    try {
        if (context.state.InsertFlag) {
            rows = newRows(book.list);
            checkNumbers(rules.numbers);
            // A list with no new record to write fails rather than report a write of nothing.
            if (!postNewRecords(book.list, rules.insert) || !book.list.applyUpdates())
                throw BadValue();
            rows.clear();
            context.edits.close(book.list);
            context.state.InsertFlag = 0;
            run(context, book, rules.afterInsert);
        }
        run(context, book, rules.closing);
    } catch (const std::exception& e) {
        warnFailure("reference book insert failed", e);
        const std::vector<std::vector<Value>> records = unwritten(book.list, rows);
        run(context, book, rules.insertFailed, rules.insertFailText);
        if (records.empty()) return false;
        offerAgain(tab, book, records);
        return true;
    }
    return false;
}

}  // namespace

CatalogWrites::CatalogWrites(AppContext& context, CatalogsTab& tab)
    : QObject(&tab), context_(context), tab_(tab) {
    const std::pair<QPushButton*, void (CatalogWrites::*)()> handlers[] = {
        {tab.Button1, &CatalogWrites::Button1Click},
        {tab.Button4, &CatalogWrites::Button4Click},
        {tab.Button16, &CatalogWrites::Button16Click},
        {tab.Button8, &CatalogWrites::Button8Click},
        {tab.Button6, &CatalogWrites::Button6Click},
        {tab.Button7, &CatalogWrites::Button7Click},
        {tab.Button15, &CatalogWrites::Button15Click},
        {tab.Button9, &CatalogWrites::Button9Click},
        {tab.Button12, &CatalogWrites::Button12Click},
        {tab.Button14, &CatalogWrites::Button14Click}};
    for (const auto& [button, handler] : handlers)
        on(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
}

// Both blocks run on every press, each with its own failure branch.
void CatalogWrites::write(BookId id, const WriteRules& rules) {
    if (!context_.state.LoggedIn) return;
    const CatalogBook& b = catalogBook(id);
    const Write book{id,
                     rules,
                     QString::fromLatin1(b.table),
                     context_.db.*b.list,
                     tab_.*b.grid,
                     tab_.*b.navigator};
    updateBlock(context_, book);
    const bool waiting = insertBlock(context_, tab_, book);
    if (rules.clearsInsertAtEnd && !waiting) context_.state.InsertFlag = 0;
}

void CatalogWrites::Button1Click() {
    CatalogsTab& t = tab_;
    Datasets& db = context_.db;
    write(BookId::Recipients,
          {.update = {boxWholeNumber("FINT", t.DBEdit16), fieldText("FDESCR", Trimmed),
                      boxText("FFULLNAME", t.DBEdit22, Trimmed),
                      boxText("FDOGOVOR", t.DBEdit21, Trimmed), fieldText("FADRESS", Untrimmed),
                      keyOf("FGROUP", db.SqlGMAGAZIN), keyOf("FTRANSPORT", db.SqlTRANSPORT)},
           .insert = {constant("FUD", 0), keyOf("FGROUP", db.SqlGMAGAZIN),
                      keyOf("FTRANSPORT", db.SqlTRANSPORT)},
           .numbers = {{t.DBEdit16, true}},
           .locked = {t.DBEdit2, t.DBEdit3},
           .skyBlue = {t.DBEdit3, t.DBEdit2, t.DBEdit16, t.DBEdit20},
           .afterUpdate = {Refresh, Refit, Lock, Colour, Reopen, BrowseSet, Relocate, Written},
           .afterInsert = {Refresh, Refit, Lock, Colour, BrowseSet, Written},
           .updateFailed = {BrowseSet, Failed},
           .insertFailed = {Failed, ClearInsert, BrowseSet},
           .updateFailText = QStringLiteral("Не записано. Ошибка ввода (не заполнены все поля). "
                                            "Повторите после  перезагрузки программы.")});
}

void CatalogWrites::Button4Click() {
    write(BookId::RecipientGroups, {.update = {fieldText("FDESCR", Trimmed)},
                                    .insert = {constant("FUD", 0)},
                                    .locked = {tab_.DBEdit1},
                                    .skyBlue = {tab_.DBEdit1},
                                    .afterInsert = {Refit, BrowseSet, Written},
                                    .closing = {Reopen, Lock, Colour},
                                    .updateFailed = {Failed, BrowseSet},
                                    .insertFailed = {Failed, ClearInsert, Reopen, BrowseSet}});
}

void CatalogWrites::Button16Click() {
    CatalogsTab& t = tab_;
    const QString inputError =
        QStringLiteral("Не записано. Ошибка ввода. Повторите после  перезагрузки программы.");
    write(BookId::Routes,
          {.update = {boxText("FCLIENTS", t.DBEdit19, Trimmed),
                      boxText("FDESCR", t.DBEdit18, Trimmed), constant("FGROUP", 1)},
           .insert = {constant("FUD", 0), constant("FGROUP", 1)},
           .locked = {t.DBEdit18, t.DBEdit19},
           .skyBlue = {t.DBEdit18, t.DBEdit19},
           .afterUpdate = {Refresh, Refit, Lock, Colour, BrowseSet, Written},
           .afterInsert = {Refresh, Refit, Lock, Colour, BrowseSet, Written},
           .updateFailed = {Failed, BrowseSet},
           .insertFailed = {Failed, BrowseSet, ClearInsert, Refresh},
           .updateFailText = inputError,
           .insertFailText = inputError});
}

void CatalogWrites::Button8Click() {
    CatalogsTab& t = tab_;
    write(BookId::Transport, {.update = {boxText("FDESCR", t.DBEdit6, Trimmed),
                                         boxText("FNOMERM", t.DBEdit7, Trimmed)},
                              .insert = {constant("FUD", 0)},
                              .locked = {t.DBEdit6, t.DBEdit7},
                              .skyBlue = {t.DBEdit7, t.DBEdit6},
                              .updateFailed = {Failed, BrowseSet},
                              .insertFailed = {Failed, BrowseSet, Refresh, Reopen, ClearInsert}});
}

void CatalogWrites::Button6Click() {
    CatalogsTab& t = tab_;
    Dataset& groups = context_.db.SqlGNOMENKL;
    write(BookId::Products,
          {.update = {boxWholeNumber("FINT", t.DBEdit17), fieldText("FDESCR", Trimmed),
                      keyOf("FGROUP", groups), optionalDecimal("FCENAR")},
           .insert = {keyOf("FGROUP", groups), constant("FUD", 0), constant("FCENAR", Decimal())},
           .numbers = {{t.DBEdit17, true}},
           .locked = {t.DBEdit5},
           .skyBlue = {t.DBEdit5},
           .closing = {Refresh},
           .updateFailed = {BrowseSet, Failed},
           .insertFailed = {Failed, Refresh, ClearInsert, BrowseSet}});
}

void CatalogWrites::Button7Click() {
    write(BookId::ProductGroups, {.update = {fieldText("FDESCR", Trimmed)},
                                  .insert = {constant("FUD", 0)},
                                  .locked = {tab_.DBEdit4},
                                  .skyBlue = {tab_.DBEdit4},
                                  .closing = {Refresh},
                                  .updateFailed = {BrowseSet, Failed},
                                  .insertFailed = {Failed, Refresh, ClearInsert, BrowseSet}});
}

void CatalogWrites::Button15Click() {
    CatalogsTab& t = tab_;
    write(
        BookId::Prices,
        {.update = {constant("FGMAG", 0), keyOf("FTOVAR", context_.db.SqlNomenkl),
                    optionalDecimal("FCENAZ"), optionalDecimal("FCENAR"), optionalDecimal("FZARP")},
         .insert = {constant("FUD", 0), constant("FGMAG", 0)},
         .numbers = {{t.DBEdit12, false}, {t.DBEdit13, false}, {t.DBEdit14, false}},
         .locked = {t.DBEdit12, t.DBEdit13, t.DBEdit14},
         .skyBlue = {t.DBEdit14, t.DBEdit12, t.DBEdit13},
         .closing = {Reopen},
         .updateFailed = {BrowseSet, Failed},
         .insertFailed = {Failed, Reopen, BrowseSet, ClearInsert}});
}

void CatalogWrites::Button9Click() {
    write(BookId::Ingredients,
          {.update = {fieldText("FDESCR", Trimmed), fieldText("FIZM", Untrimmed)},
           .insert = {constant("FUD", 0)},
           .locked = {tab_.DBEdit9, tab_.DBEdit10},
           .closing = {Refresh},
           .updateFailed = {BrowseSet, Failed},
           .insertFailed = {Failed, BrowseSet, Refresh, ClearInsert}});
}

void CatalogWrites::Button12Click() {
    Datasets& db = context_.db;
    write(BookId::Norms,
          {.update = {optionalDecimal("FKOLVO"), fieldText("FDESCR", Trimmed),
                      keyOf("FINGRIDIENT", db.SqlINGRIDIENT), keyOf("FTOVAR", db.SqlNomenkl)},
           .insert = {constant("FUD", 0), keyOf("FTOVAR", db.SqlNomenkl),
                      keyOf("FINGRIDIENT", db.SqlINGRIDIENT)},
           .numbers = {{tab_.DBEdit11, false}},
           .locked = {tab_.DBEdit11},
           .skyBlue = {tab_.DBEdit11},
           .closing = {Refresh, BrowseSet},
           .updateFailed = {Failed, BrowseSet},
           .insertFailed = {Failed, Refresh, ClearInsert}});
}

void CatalogWrites::Button14Click() {
    CatalogsTab& t = tab_;
    write(BookId::Staff,
          {.update = {fieldText("FSTRING", Trimmed), requiredDecimal("FKTU")},
           .insert = {constant("FUD", 0)},
           .numbers = {{t.DBEdit15, false}},
           .locked = {t.DBEdit8, t.DBEdit15},
           .skyBlue = {t.DBEdit8, t.DBEdit15},
           .afterUpdate = {Refit, Lock, Colour, Refresh, RebuildStaff, BrowseSet, Written},
           .afterInsert = {Refit, Lock, Colour, BrowseSet, Written, RebuildStaff},
           .closing = {Refresh},
           .updateFailed = {Failed, BrowseSet},
           .insertFailed = {BrowseSet, Failed, Reopen},
           .updateFailText = QStringLiteral("Не зафиксировано в БД. Возможно не верно указан КТУ"),
           .clearsInsertAtEnd = true});
}

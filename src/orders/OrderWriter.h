#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/Value.h"

class Dataset;
struct Datasets;
class TStringGrid;

// Writes a loaded order grid as the orders of one date and shift: the shift's work records, an
// inserted or updated order row per filled cell, and a document row per recipient with orders.
// Every statement runs and commits by itself; a failure throws and earlier statements stay.
class OrderWriter {
  public:
    OrderWriter(Datasets& db, const QString& logFile, const QDate& date, int shift);

    // The question asked before the write, naming the current route and transport.
    QString confirmationText() const;
    // Whether the recipients and transport lists each have a current row.
    bool listsReady() const;
    // Writes the grid; checkedStaff holds the texts of the checked staff items when staff
    // accounting is on. Before anything is changed, every row must name exactly one recipient,
    // every column exactly one product and every checked worker must be in the staff list.
    void write(const TStringGrid& grid, const std::optional<QStringList>& checkedStaff);
    // Reads again the lists that the write leaves stale.
    void reloadLists(bool ingredientOn, bool staffOn);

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

    std::vector<Entry> rowRecipients(const TStringGrid& grid) const;
    std::vector<Entry> columnProducts(const TStringGrid& grid) const;
    // The list row of each name (trimmed, letter case ignored); a name that does not belong to
    // exactly one row of the list throws.
    static std::vector<Entry> entriesNamed(const Dataset& list, const QStringList& names,
                                           const char* kind);
    std::vector<Worker> checkedWorkers(const QStringList& items) const;
    void writeCell(const Entry& recipient, const Entry& product, const QString& text);
    Decimal price(const Entry& product);
    void writeDocument(const Entry& recipient);
    QString orderKeys(const QString& sql, std::vector<Value> params);
    qint64 routeKey() const;
    void log(const QString& sql, const std::vector<Value>& params) const;

    Datasets& db_;
    QString logFile_;
    QString date_;
    int shift_;
    qint64 transportKey_ = 0;
    QString transportName_;
};

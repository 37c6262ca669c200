#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "data/Value.h"

// The rows that drive a report's master band. Templates name its fields as
// [Source."FIELD"], where Source is name().
class BandDataSource {
  public:
    virtual ~BandDataSource() = default;
    virtual QString name() const = 0;
    // The fields a template may name, in order; known also while the source holds no rows.
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual void goToRow(int row) = 0;
    // The column of a field; -1 when there is none.
    virtual int fieldIndex(const QString& field) const = 0;
    // A field of the row the source stands on.
    virtual Value value(int column) const = 0;
};

// Answers a report variable by its exact name: sets `value` when it knows the name and leaves
// it as it is (empty) otherwise.
using VariableCallback = std::function<void(const QString& name, Value& value)>;

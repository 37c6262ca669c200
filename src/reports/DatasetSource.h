#pragma once

#include "data/Dataset.h"
#include "reports/engine/BandDataSource.h"

// A dataset as the data source of a report's master band, under the dataset's name. Reads the
// rows the dataset holds without moving its current row.
class DatasetSource final : public BandDataSource {
  public:
    explicit DatasetSource(Dataset& dataset) : dataset_(dataset) {}
    QString name() const override { return dataset_.name(); }
    // The dataset's declared fields.
    QStringList fieldNames() const override {
        QStringList names;
        for (const FieldDef& f : dataset_.declaredFields()) names << f.name;
        return names;
    }
    int rowCount() const override { return dataset_.recordCount(); }
    void goToRow(int row) override { row_ = row; }
    int fieldIndex(const QString& field) const override { return dataset_.fieldIndex(field); }
    Value value(int column) const override { return dataset_.value(row_, column); }

  private:
    Dataset& dataset_;
    int row_ = 0;
};

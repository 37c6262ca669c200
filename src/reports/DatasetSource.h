#pragma once

#include "data/Dataset.h"
#include "engine/BandDataSource.h"

// A dataset as the data source of a report's master band, under the dataset's name. Reads the
// rows the dataset holds without moving its current row. The decimals of its money fields reach
// the report in kopecks, an exact half away from zero, so that a sum over the band adds the
// amounts as they are printed.
class DatasetSource final : public BandDataSource {
  public:
    explicit DatasetSource(Dataset& dataset, QStringList moneyFields = {})
        : dataset_(dataset), money_(std::move(moneyFields)) {}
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
    Value value(int column) const override {
        const Value& v = dataset_.value(row_, column);
        const Decimal* d = v.decimal();
        if (d && money_.contains(dataset_.fields()[size_t(column)].name, Qt::CaseInsensitive))
            return d->roundedAway(2);
        return v;
    }

  private:
    Dataset& dataset_;
    QStringList money_;
    int row_ = 0;
};

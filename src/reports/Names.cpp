/*
 * Matches stored names trimmed and case-insensitively, and scans a dataset from its first row to
 * make the first matching row current.
 */
#include "reports/Names.h"

#include "data/Dataset.h"
#include "data/Trim.h"

bool isNamed(const QString& stored, const QString& name) {
    return trimText(stored).compare(trimText(name), Qt::CaseInsensitive) == 0;
}

bool locateName(Dataset& ds, const QString& field, const QString& name) {
    const int column = ds.fieldIndex(field);
    for (int row = 0; row < ds.recordCount(); ++row)
        if (isNamed(valueText(ds.value(row, column)), name)) {
            ds.moveTo(row);
            return true;
        }
    return false;
}

#pragma once

#include <optional>

#include "data/Dataset.h"

// The key (_ID) of a row of a list; nothing for a missing row or a row without a key.
inline std::optional<qint64> keyAt(const Dataset& list, int row) {
    if (const qint64* key = list.value(row, list.fieldIndex(QStringLiteral("_ID"))).integer())
        return *key;
    return std::nullopt;
}

// The key of the list's current row.
inline std::optional<qint64> currentKey(const Dataset& list) { return keyAt(list, list.recNo()); }

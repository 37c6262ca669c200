#pragma once

#include "data/Dataset.h"

// Walks a dataset: first row, then the record count read before the walk, each row current in
// turn. Fails on a dataset that is not open. Its views catch up once, when the walk ends.
template <typename F>
void walk(Dataset& ds, F&& eachRow) {
    const ControlsDisabled quiet({&ds});
    ds.first();
    const int n = ds.recordCount();
    for (int i = 0; i < n; ++i) {
        eachRow();
        ds.next();
    }
}

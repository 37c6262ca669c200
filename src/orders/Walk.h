#pragma once

#include "data/Dataset.h"

// Makes each row of the dataset current in turn, from the first, and calls visit on it.
template <typename Visit>
void walk(Dataset& ds, Visit visit) {
    ds.first();
    for (int i = 0, n = ds.recordCount(); i < n; ++i) {
        visit();
        ds.next();
    }
}

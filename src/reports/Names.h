#pragma once

#include <QString>

class Dataset;

// Whether a stored name is the given one: both trimmed, letter case ignored.
bool isNamed(const QString& stored, const QString& name);

// Makes the first row whose field holds the whole name current; false when there is none.
bool locateName(Dataset& ds, const QString& field, const QString& name);

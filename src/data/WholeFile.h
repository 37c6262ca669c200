#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file as a whole through a temporary file in its folder and a rename. Every step
// before the rename is checked, the flush and the sync to disk included, so that a failure (a
// full disk, a folder without write access) leaves the old file as it was. Returns the reason of
// a failure, empty on success.
QString writeWholeFile(const QString& path, const QByteArray& bytes);

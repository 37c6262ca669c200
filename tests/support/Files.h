#pragma once

#include <QByteArray>
#include <QString>

// The whole file's bytes; nothing when it cannot be read.
QByteArray readAll(const QString& path);

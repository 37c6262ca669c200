/*
 * A non-empty replacement set by setProgramFolder wins; otherwise the application folder plus '/'.
 */
#include "context/ProgramDir.h"

#include <QCoreApplication>

namespace {
QString replacement;
}

QString programFolder() {
    if (!replacement.isEmpty()) return replacement;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void setProgramFolder(const QString& dir) { replacement = dir; }

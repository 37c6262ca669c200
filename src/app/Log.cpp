#include "app/Log.h"

#include <QFile>

void WriteLog(const QString& fileName, const QString& stamp, const QString& text) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file.write((stamp + QLatin1Char(';') + text + QStringLiteral("\r\n")).toUtf8());
    file.close();
}

QString logStamp(const QDateTime& when) { return when.toString(QStringLiteral("yyyy_MM_dd_HH_mm")); }

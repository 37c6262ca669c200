#include "data/IdList.h"

#include <QStringList>
#include <stdexcept>

std::vector<Value> parseIdList(const QString& text) {
    std::vector<Value> ids;
    if (text.trimmed().isEmpty()) return ids;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = piece.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("\"%1\" is an invalid integer").arg(piece.trimmed()).toStdString());
        ids.emplace_back(id);
    }
    return ids;
}

QString parameterMarks(size_t count) {
    QString marks;
    for (size_t i = 0; i < count; ++i) marks += i ? QStringLiteral(",?") : QStringLiteral("?");
    return marks;
}

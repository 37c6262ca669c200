#include "data/IdList.h"

#include <QStringList>

#include "data/DatabaseError.h"
#include "data/Keys.h"
#include "data/Trim.h"

std::vector<Value> parseIdList(const QString& text, const QString& datasetName) {
    std::vector<Value> ids;
    if (text.trimmed().isEmpty()) return ids;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int id = piece.trimmed().toInt(&ok);  // keys are 32-bit
        if (!ok)
            throw DatabaseError(
                datasetName, QStringLiteral("\"%1\" is an invalid integer").arg(piece.trimmed()));
        ids.emplace_back(id);
    }
    return ids;
}

std::vector<Value> storedRouteClients(const Dataset& routes, const QString& datasetName) {
    const auto key = currentKey(routes);
    if (!key) return {};
    Dataset route(routes.name());
    route.setFileName(routes.fileName());
    route.query(QStringLiteral("select FCLIENTS from TMARSHRUT where _ID = ?"), {*key});
    const QString clients =
        route.recordCount() > 0 ? route.field(QStringLiteral("FCLIENTS")).asText() : QString();
    return parseIdList(clients, datasetName);
}

QString parameterMarks(size_t count) {
    QString marks;
    for (size_t i = 0; i < count; ++i) marks += i ? QStringLiteral(",?") : QStringLiteral("?");
    return marks;
}

QString keyedItem(const QString& id, const QString& name) {
    return id + QStringLiteral("  ") + name;
}

std::optional<qint64> itemKey(const QString& item) {
    bool ok = false;
    const qint64 key = trimText(item).section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return key;
}

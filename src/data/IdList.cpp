/*
 * Turns a route's comma-separated client list into integer Value parameters, reading the stored
 * list through a separate dataset. It also builds the parameter marks of an IN list, and the "id
 * name" text of a check-list item along with reading its id back.
 */
#include "data/IdList.h"

#include <QStringList>

#include "data/Keys.h"
#include "data/Trim.h"

namespace {

// The most of a bad piece that its message quotes.
constexpr int kQuoted = 40;

}  // namespace

std::vector<Value> parseIdList(const QString& text) {
    std::vector<Value> ids;
    // Only a blank text gives no ids. "1,,2" splits into "1", "" and "2", and the empty piece
    // fails because it is no number.
    if (text.trimmed().isEmpty()) return ids;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int id = piece.trimmed().toInt(&ok);  // keys are 32-bit
        if (!ok) {
            const QString bad = piece.trimmed();
            // A piece longer than 40 characters is cut to 40 and ended with an ellipsis.
            throw IdListError(
                QStringLiteral("Список получателей маршрута не читается: «%1» — не номер "
                               "получателя")
                    .arg(bad.size() > kQuoted ? bad.left(kQuoted) + QChar(0x2026) : bad));
        }
        ids.emplace_back(id);
    }
    return ids;
}

std::vector<Value> storedRouteClients(const Dataset& routes) {
    const auto key = currentKey(routes);
    if (!key) return {};
    // This is a dataset of its own on the same file, so the query leaves the list's current row
    // and edit alone.
    Dataset route(routes.name());
    route.setFileName(routes.fileName());
    route.query(QStringLiteral("select FCLIENTS from TMARSHRUT where _ID = ?"), {*key});
    // A route with no stored row gives empty text, and so no ids.
    const QString clients =
        route.recordCount() > 0 ? route.field(QStringLiteral("FCLIENTS")).asText() : QString();
    return parseIdList(clients);
}

QString parameterMarks(size_t count) {
    QString marks;
    // A count of 3 gives "?,?,?", and a count of 0 gives an empty text.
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

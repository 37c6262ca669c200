/*
 * Checks parseIdList, which turns a route's comma-separated recipient list into values for a
 * parameterised "in" query, and keyedItem and itemKey, which put a numeric key before a check-list
 * label and read it back. A piece that is not a whole number raises IdListError naming that piece.
 */
#include <gtest/gtest.h>

#include "data/Dataset.h"
#include "data/IdList.h"
#include "support/Expect.h"
#include "support/TestDb.h"

namespace {

// The recipients a route's client list selects, as "id id ...".
QString selected(Dataset& ds, const char* clients) {
    // The ids are bound as parameters, one mark each, rather than written into the SQL text.
    const std::vector<Value> ids = parseIdList(QString::fromUtf8(clients));
    ds.query(QStringLiteral("select _ID from TMAGAZIN where _ID in (%1) order by _ID")
                 .arg(parameterMarks(ids.size())),
             ids);
    QStringList found;
    ds.first();
    for (int i = 0, n = ds.recordCount(); i < n; ++i, ds.next()) found << ds.field(0).asText();
    return found.join(QLatin1Char(' '));
}

}  // namespace

TEST(IdList, SelectsTheListedRecipients) {
    TestDb db;
    for (int i = 0; i < 4; ++i)
        db.exec(QStringLiteral("INSERT INTO TMAGAZIN (FDESCR) VALUES (?)"),
                {QStringLiteral("m%1").arg(i)});
    Dataset ds(QStringLiteral("Sqlmagazin"));
    ds.setFileName(db.path());
    struct Case {
        const char* clients;
        const char* ids;
    };
    // A blank list selects nothing and spaces around pieces are allowed. An id without a row (7)
    // drops out, and a repeated id selects its row once.
    for (const Case& c :
         {Case{"", ""}, Case{"   ", ""}, Case{"1,3", "1 3"}, Case{"1, 3", "1 3"},
          Case{" 3 ,1 ", "1 3"}, Case{"2", "2"}, Case{"1,7", "1"}, Case{"4,4", "4"}})
        EXPECT_EQ(selected(ds, c.clients), QString::fromUtf8(c.ids)) << '"' << c.clients << '"';
}

// The operator reads which piece is no id, in Russian; a long piece is cut short.
TEST(IdList, APieceThatIsNotAWholeNumberIsNamedToTheOperator) {
    const QString longPiece(100, QLatin1Char('x'));
    // Refused pieces are empty ones from doubled or trailing commas, decimals, other separators,
    // SQL text and 2147483648, one past the 32-bit int maximum. A piece longer than 40 characters
    // is named by its first 40 plus an ellipsis.
    const std::pair<QString, QString> cases[] = {
        {"1,x", "x"},
        {"1,,2", ""},
        {"1,2,", ""},
        {"1.5", "1.5"},
        {"1;2", "1;2"},
        {"1) or (1=1", "1) or (1=1"},
        {"2147483648", "2147483648"},
        {"1," + longPiece, longPiece.left(40) + QChar(0x2026)},
    };
    for (const auto& [clients, piece] : cases) {
        QString error = QStringLiteral("(no error)");
        try {
            parseIdList(clients);
        } catch (const IdListError& e) {
            error = QString::fromStdString(e.what());
        }
        EXPECT_EQ(error, QStringLiteral("Список получателей маршрута не читается: «%1» — не номер "
                                        "получателя")
                             .arg(piece))
            << clients.toStdString();
    }
}

TEST(IdList, CheckListItemsCarryTheirKey) {
    // The key and the label are joined by two spaces.
    EXPECT_EQ(keyedItem(QStringLiteral("7"), QStringLiteral("Иванов И.")),
              QStringLiteral("7  Иванов И."));
    // itemKey skips leading spaces and reads the number before the label; with no leading number
    // or an empty item there is no key.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"7  Иванов И.", 7},         {" 12  Петров", 12}, {"3", 3},
        {"x  Петров", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [item, key] : cases) EXPECT_EQ(itemKey(QString::fromUtf8(item)), key) << item;
}

#include <gtest/gtest.h>

#include "data/Dataset.h"
#include "data/IdList.h"
#include "support/Expect.h"
#include "support/TestDb.h"

namespace {

// The recipients a route's client list selects, as "id id ...".
QString selected(Dataset& ds, const char* clients) {
    const std::vector<Value> ids = parseIdList(QString::fromUtf8(clients), ds.name());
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
    for (const Case& c :
         {Case{"", ""}, Case{"   ", ""}, Case{"1,3", "1 3"}, Case{"1, 3", "1 3"},
          Case{" 3 ,1 ", "1 3"}, Case{"2", "2"}, Case{"1,7", "1"}, Case{"4,4", "4"}})
        EXPECT_EQ(selected(ds, c.clients), QString::fromUtf8(c.ids)) << '"' << c.clients << '"';
}

TEST(IdList, APieceThatIsNotAWholeNumberFailsAsADatabaseError) {
    struct Case {
        const char* clients;
        const char* error;
    };
    for (const Case& c : {Case{"1,x", "Sqlmagazin : \"x\" is an invalid integer"},
                          Case{"1,,2", "Sqlmagazin : \"\" is an invalid integer"},
                          Case{"1,2,", "Sqlmagazin : \"\" is an invalid integer"},
                          Case{"1.5", "Sqlmagazin : \"1.5\" is an invalid integer"},
                          Case{"1;2", "Sqlmagazin : \"1;2\" is an invalid integer"},
                          Case{"1) or (1=1", "Sqlmagazin : \"1) or (1=1\" is an invalid integer"},
                          Case{"2147483648", "Sqlmagazin : \"2147483648\" is an invalid integer"}})
        EXPECT_EQ(databaseErrorOf([&] {
                      parseIdList(QString::fromUtf8(c.clients), QStringLiteral("Sqlmagazin"));
                  }),
                  QString::fromUtf8(c.error))
            << c.clients;
}

TEST(IdList, CheckListItemsCarryTheirKey) {
    EXPECT_EQ(keyedItem(QStringLiteral("7"), QStringLiteral("Иванов И.")),
              QStringLiteral("7  Иванов И."));
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"7  Иванов И.", 7},         {" 12  Петров", 12}, {"3", 3},
        {"x  Петров", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [item, key] : cases) EXPECT_EQ(itemKey(QString::fromUtf8(item)), key) << item;
}

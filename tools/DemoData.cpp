/*
 * Fills a freshly created database with a small, linked set of demo rows inside one BEGIN/COMMIT
 * pair. A local Filler builds each INSERT with bound values and returns the new row id, and
 * fillDemoData passes those ids forward. Groups are inserted before their members, transports and
 * recipients before routes and orders, and products and ingredients before recipe norms. The
 * static tables refer to earlier rows by array index, and the code maps each index to a stored id
 * through parallel vectors.
 */
#include "DemoData.h"

#include <QDate>
#include <QStringList>

#include "data/DatabaseDate.h"
#include "data/Dataset.h"
#include "data/IdList.h"

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }
// Demo literals use a comma as the decimal separator, as in "21,5". The parse result is
// dereferenced directly, so every literal here has to be one that Decimal::parse accepts.
Decimal dec(const char* commaText) { return *Decimal::parse(text(commaText)); }

// Inserts rows through the statement runner, every value bound.
class Filler {
  public:
    explicit Filler(const QString& dbPath) { exe_.setFileName(dbPath); }

    // Table and column names go into the SQL text, while values are only bound through the
    // markers, so columns and values must have the same count and order. Returns the id of the row
    // just inserted, which later inserts use as a foreign key.
    qint64 insert(const QString& table, const QStringList& columns,
                  const std::vector<Value>& values) {
        exe_.execSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, columns.join(QLatin1Char(',')), parameterMarks(values.size())),
                     values);
        return exe_.lastInsertId();
    }
    // Runs a statement with no bound values; it is used for the BEGIN and COMMIT that wrap the
    // whole fill.
    void run(const QString& sql) { exe_.execSql(sql); }

  private:
    Dataset exe_{QStringLiteral("Sqlexe")};
};

// group is an index into the recipient group ids gathered first, not a row id; order is written to
// FINT, and contract may be empty.
struct Recipient {
    int group;
    const char* name;
    const char* address;
    int order;
    const char* contract;
};
// group indexes the product group ids; cost, price and pay are comma-decimal text that become
// FCENAZ, FCENAR and FZARP.
struct Product {
    int group;
    const char* name;
    int order;
    const char* cost;
    const char* price;
    const char* pay;
};
// product indexes products[] and ingredient indexes ingredientNames[]; quantity is comma-decimal
// text.
struct Norm {
    int product;
    int ingredient;
    const char* quantity;
};
// recipient indexes recipients[] and product indexes products[]; quantity is comma-decimal text.
struct Order {
    int recipient;
    int product;
    const char* quantity;
};

}  // namespace

void fillDemoData(const QString& dbPath, const QDate& day) {
    Filler f(dbPath);
    // One date string serves both the worker shift rows and every order, so all of them fall on
    // the same day.
    const QString today = databaseDate(day);
    f.run(QStringLiteral("BEGIN"));

    // Ids and names are kept in parallel so later rows can store both a transport's id and its
    // name; only the first transport is ever referenced.
    std::vector<qint64> transport;
    std::vector<QString> transportNames;
    for (auto [name, plate] : {std::pair{"Газель", "А123ВС 55"}, std::pair{"Ларгус", "В456ОР 55"},
                               std::pair{"Пикап", "Е789КХ 55"}}) {
        transport.push_back(f.insert(QStringLiteral("TTRANSPORT"),
                                     {"FGROUP", "FDESCR", "FNOMERM", "FUD"},
                                     {0, text(name), text(plate), 0}));
        transportNames.push_back(text(name));
    }

    std::vector<qint64> recipientGroups;
    for (const char* name : {"Магазины", "Кафе", "Школы"})
        recipientGroups.push_back(
            f.insert(QStringLiteral("TGMAGAZIN"), {"FDESCR", "FUD"}, {text(name), 0}));

    // Two entries have an empty contract, and each full name repeats the short name.
    const Recipient recipients[] = {
        {0, "Колосок", "ул. Садовая, 12", 2, "№ 14 от 10.01"},
        {0, "Пятёрочка на Мира", "пр. Мира, 40", 1, "№ 15 от 10.01"},
        {1, "Кафе Д'Артаньян", "ул. Ленина, 3", 3, "№ 21 от 02.02"},
        {2, "Школа № 5", "ул. Школьная, 5", 10, "№ 3 от 01.09"},
        {0, "Продукты у дома", "ул. Заречная, 7", 4, ""},
        {1, "Булочная на углу", "ул. Вокзальная, 1", 5, ""},
    };
    std::vector<qint64> recipientIds;
    std::vector<QString> recipientNames;
    for (const Recipient& r : recipients) {
        recipientIds.push_back(f.insert(
            QStringLiteral("TMAGAZIN"),
            {"FGROUP", "FDESCR", "FADRESS", "FUD", "FTRANSPORT", "FINT", "FDOGOVOR", "FFULLNAME"},
            {recipientGroups[size_t(r.group)], text(r.name), text(r.address), 0, transport[0],
             r.order, text(r.contract), text(r.name)}));
        recipientNames.push_back(text(r.name));
    }

    // FCLIENTS holds recipient ids as text: the first three recipients joined with comma-space
    // (for example "1, 2, 3" if ids start at 1), and the next two joined with a bare comma. The
    // sixth recipient is on no route.
    const QString centre =
        QStringLiteral("%1, %2, %3").arg(recipientIds[0]).arg(recipientIds[1]).arg(recipientIds[2]);
    const QString outskirts = QStringLiteral("%1,%2").arg(recipientIds[3]).arg(recipientIds[4]);
    // Only the first route's id is kept, for use by the orders.
    const qint64 route =
        f.insert(QStringLiteral("TMARSHRUT"), {"FGROUP", "FDESCR", "FCLIENTS", "FUD"},
                 {1, text("Центр"), centre, 0});
    f.insert(QStringLiteral("TMARSHRUT"), {"FGROUP", "FDESCR", "FCLIENTS", "FUD"},
             {1, text("Окраина"), outskirts, 0});

    std::vector<qint64> productGroups;
    for (const char* name : {"Хлеб", "Сдоба", "Выпечка"})
        productGroups.push_back(
            f.insert(QStringLiteral("TGNOMENKL"), {"FKOD", "FDESCR", "FUD"}, {"", text(name), 0}));

    const Product products[] = {
        {0, "Хлеб Бородинский", 1, "21,5", "38", "2,1"},
        {0, "Батон нарезной", 2, "18", "32,5", "1,8"},
        {1, "Булочка с маком", 4, "9,8", "19,9", "1,2"},
        {1, "Плюшка московская", 3, "11", "24", "1,3"},
        {0, "Калач", 5, "14,25", "27", "1,5"},
        {2, "Пирожок с капустой", 6, "12", "25,5", "1,4"},
        {0, "Хлеб зерновой с отрубями и семенами льна, нарезка, 0,5 кг", 7, "26", "49,9", "2,4"},
    };
    std::vector<qint64> productIds;
    // Each product gets a TNOMENKL row and a TRASCEN price row linked through FTOVAR, and the sale
    // price is written to both.
    for (const Product& p : products) {
        const qint64 id =
            f.insert(QStringLiteral("TNOMENKL"), {"FGROUP", "FDESCR", "FCENAR", "FUD", "FINT"},
                     {productGroups[size_t(p.group)], text(p.name), dec(p.price), 0, p.order});
        f.insert(QStringLiteral("TRASCEN"), {"FTOVAR", "FCENAZ", "FCENAR", "FZARP", "FUD", "FGMAG"},
                 {id, dec(p.cost), dec(p.price), dec(p.pay), 0, 0});
        productIds.push_back(id);
    }

    const char* ingredientNames[][2] = {{"Мука ржаная", "кг"}, {"Мука пшеничная", "кг"},
                                        {"Дрожжи", "кг"},      {"Сахар", "кг"},
                                        {"Мак", "кг"},         {"Капуста", "кг"},
                                        {"Соль", "кг"},        {"Масло сливочное", "кг"}};
    std::vector<qint64> ingredients;
    for (auto& [name, unit] : ingredientNames)
        ingredients.push_back(f.insert(QStringLiteral("TINGRIDIENT"), {"FDESCR", "FIZM", "FUD"},
                                       {text(name), text(unit), 0}));

    // Each entry pairs a product and an ingredient by array index; {0, 0, "0,35"} gives the first
    // product 0.35 kg of the first ingredient.
    const Norm norms[] = {
        {0, 0, "0,35"},  {0, 1, "0,1"},   {0, 2, "0,01"},  {0, 6, "0,008"}, {1, 1, "0,3"},
        {1, 2, "0,008"}, {1, 3, "0,01"},  {1, 6, "0,005"}, {2, 1, "0,06"},  {2, 3, "0,008"},
        {2, 4, "0,005"}, {3, 1, "0,07"},  {3, 3, "0,012"}, {3, 7, "0,006"}, {4, 1, "0,2"},
        {4, 2, "0,005"}, {5, 1, "0,05"},  {5, 5, "0,04"},  {6, 0, "0,2"},   {6, 1, "0,15"},
        {6, 2, "0,008"}, {6, 6, "0,006"},
    };
    // FDESCR copies the ingredient's name; both ids come from vectors filled in the same order as
    // their arrays.
    for (const Norm& n : norms)
        f.insert(QStringLiteral("TRASKLAD"), {"FDESCR", "FTOVAR", "FINGRIDIENT", "FKOLVO", "FUD"},
                 {text(ingredientNames[n.ingredient][0]), productIds[size_t(n.product)],
                  ingredients[size_t(n.ingredient)], dec(n.quantity), 0});

    for (auto [name, ktu] :
         {std::pair{"Иванова Мария Петровна", "1"}, std::pair{"Петров Сергей Иванович", "1,2"},
          std::pair{"Сидорова Анна Викторовна", "0,8"}}) {
        // Each worker also gets a TRABOTA row for today's shift 1 that repeats the same
        // coefficient.
        const qint64 worker = f.insert(QStringLiteral("TSCHTAT"), {"FSTRING", "FUD", "FKTU"},
                                       {text(name), 0, dec(ktu)});
        f.insert(QStringLiteral("TRABOTA"), {"FRAB", "FDATE", "FSMENA", "FKTU"},
                 {worker, today, 1, dec(ktu)});
    }

    // Orders reference only recipients 0 to 2, the ones listed on the first route, which is why
    // every order can carry that route's id.
    const Order orders[] = {
        {0, 0, "10"}, {0, 1, "15"}, {0, 3, "8"},   {1, 0, "20"}, {1, 1, "25"},  {1, 2, "12"},
        {2, 2, "6"},  {2, 3, "6"},  {2, 5, "2,5"}, {0, 6, "12"}, {1, 6, "8,5"},
    };
    for (const Order& o : orders) {
        const Product& p = products[o.product];
        const Decimal quantity = dec(o.quantity);
        // The names of recipient, transport and product are stored next to their ids. FSUM is
        // price times quantity through mulTruncated: {2, 5, "2,5"} takes product 5 at 25,5 and
        // gives 63,75 before truncation to Decimal's precision.
        f.insert(
            QStringLiteral("TZAKAZ"),
            {"FMAGAZIN", "FTRANSPORT", "FTOVAR", "FMAGAZIND", "FTRANSPORTD", "FTOVARD", "FKOLVO",
             "FDATE", "FUD", "FNAKL", "FSMENA", "FCENA", "FSUM", "fkolob", "fmarshrut"},
            {recipientIds[size_t(o.recipient)], transport[0], productIds[size_t(o.product)],
             recipientNames[size_t(o.recipient)], transportNames[0], text(p.name), quantity, today,
             0, "0", 1, dec(p.price), dec(p.price).mulTruncated(quantity), Decimal(), route});
    }
    // Nothing is rolled back here if an exception is thrown; the caller removes the file instead.
    f.run(QStringLiteral("COMMIT"));
}

/*
 * Tests reading and writing through a single Dataset on a test database. They cover how rows are
 * held, how field kinds come from columns, declared fields or values, how decimals are stored and
 * which are refused, how locate matches, how edits stay in memory, and how applyUpdates writes
 * appended rows. Most tests share the Opened fixture, whose dataset is named Sqlmagazin, so its
 * errors begin with that name. walk reads one field over the held rows through first and next.
 */
#include <gtest/gtest.h>

#include "data/Dataset.h"
#include "support/Expect.h"
#include "support/TestDb.h"
#include "support/Text.h"
#include "support/Warnings.h"

namespace {

// The texts of one field over a walk: first row, then record count times use and move on.
QStringList walk(Dataset& ds, const char* field) {
    QStringList texts;
    ds.first();
    const int count = ds.recordCount();
    // The count is taken once before the loop, so the walk covers the rows held when it starts.
    for (int i = 0; i < count; ++i) {
        texts << ds.field(QString::fromUtf8(field)).asText();
        ds.next();
    }
    return texts;
}

struct Opened : ::testing::Test {
    TestDb db;
    Dataset ds{QStringLiteral("Sqlmagazin")};
    // Only the file name is set here; each test runs its own query.
    void SetUp() override { ds.setFileName(db.path()); }
};

}  // namespace

using DatasetRead = Opened;

TEST_F(DatasetRead, OpenHoldsEveryRowUntilReopened) {
    for (const char* name : {"Колосок", "Пятёрочка", "Школа № 5"})
        db.exec(QStringLiteral("INSERT INTO TMAGAZIN (FDESCR, FUD) VALUES (?, 0)"), {u(name)});
    // Descending order by name puts "Школа № 5" before "Пятёрочка" before "Колосок", as Ш, П and К
    // sort in that order.
    ds.query(QStringLiteral("select * from TMAGAZIN where FUD <> ? order by FDESCR desc"), {1});
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_EQ(walk(ds, "FDESCR"), QStringList({u("Школа № 5"), u("Пятёрочка"), u("Колосок")}));

    // Deleting in the database does not touch rows already held: recordCount stays 3 until the
    // dataset is reopened.
    db.exec(QStringLiteral("DELETE FROM TMAGAZIN"), {});
    EXPECT_EQ(ds.recordCount(), 3);
    ds.close();
    ds.open();
    EXPECT_EQ(ds.recordCount(), 0);
    // An empty result leaves no current row, so recNo is -1 and walk yields nothing.
    EXPECT_EQ(ds.recNo(), -1);
    EXPECT_TRUE(walk(ds, "FDESCR").isEmpty());
}

TEST_F(DatasetRead, FieldsAreTypedByTheirColumns) {
    db.exec(QStringLiteral("INSERT INTO TZAKAZ (FKOLVO, FDATE, FNAKL, FSMENA, FCENA, FSUM) VALUES "
                           "(?, ?, ?, ?, ?, ?)"),
            {*Decimal::parse(u("2,5")), "2024-03-01", "0", 2, Decimal::fromInt(40), Value()});
    ds.query(QStringLiteral("select * from TZAKAZ"));
    struct Case {
        const char* field;
        FieldKind kind;
        int size;
        const char* text;
    };
    for (const Case& c :
         {Case{"_ID", FieldKind::Integer, 0, "1"}, Case{"FKOLVO", FieldKind::Decimal, 0, "2,5"},
          Case{"FDATE", FieldKind::Date, 10, "2024-03-01"},
          Case{"FNAKL", FieldKind::Text, 255, "0"}, Case{"FSMENA", FieldKind::Integer, 0, "2"},
          Case{"FCENA", FieldKind::Decimal, 0, "40"}, Case{"FSUM", FieldKind::Decimal, 0, ""}}) {
        const Field f = ds.field(u(c.field));
        EXPECT_EQ(f.def().kind, c.kind) << c.field;
        // The size is checked only where the case gives one; 0 means it is not checked.
        if (c.size) {
            EXPECT_EQ(f.def().size, c.size) << c.field;
        }
        EXPECT_EQ(f.asText(), u(c.text)) << c.field;
    }
    EXPECT_EQ(ds.field(QStringLiteral("FKOLVO")).asDecimal(), *Decimal::parse(u("2,5")));
    // A null decimal field reads as empty text and as a default Decimal.
    EXPECT_EQ(ds.field(QStringLiteral("FSUM")).asDecimal(), Decimal());
    // Field names are found regardless of case.
    EXPECT_EQ(ds.field(QStringLiteral("fsmena")).asInteger(), 2);

    // The quantity went in as a number, and sums over it count 2.5.
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "select typeof(FKOLVO) || ' ' || sum(FKOLVO * FCENA) from TZAKAZ")),
              u("real 100.0"));
}

TEST_F(DatasetRead, NumberFieldsKeepWhatTheyCannotHoldReadably) {
    // Row 1 puts 2.5 in FSUM, an empty text in FCENA and "x" in FSMENA; row 2 adds 1 to FSUM, so
    // the sum is 3.5.
    db.exec(QStringLiteral("INSERT INTO TZAKAZ (FSUM, FCENA, FSMENA) VALUES (?, ?, ?)"),
            {*Decimal::parse(u("2,5")), "", "x"});
    db.exec(QStringLiteral("INSERT INTO TZAKAZ (FSUM) VALUES (?)"), {1});

    Dataset sum(QStringLiteral("Sqlzakaz4"));
    sum.setFileName(db.path());
    // Declaring the kind as Integer does not change the text of 3.5, while asInteger gives 3.
    sum.declareFields({{QStringLiteral("mysum"), FieldKind::Integer, 0}});
    sum.query(QStringLiteral("select sum(FSUM) as mysum from TZAKAZ"));
    EXPECT_EQ(sum.field(QStringLiteral("mysum")).asText(),
              u("3,5"));  // a fraction is not rounded away
    EXPECT_EQ(sum.field(QStringLiteral("mysum")).asInteger(), 3);

    ds.query(QStringLiteral("select * from TZAKAZ order by _ID"));
    EXPECT_TRUE(ds.field(QStringLiteral("FCENA")).isNull());  // an empty price reads as no value
    EXPECT_EQ(ds.field(QStringLiteral("FCENA")).asDecimal(), Decimal());
    // The non-numeric text surfaces only when it is read as an integer, and the error carries the
    // dataset's name.
    EXPECT_EQ(databaseErrorOf([&] { ds.field(QStringLiteral("FSMENA")).asInteger(); }),
              u("Sqlmagazin : \"x\" is an invalid integer"));
}

TEST_F(DatasetRead, DecimalsAreStoredExactlyOrRefused) {
    const QString insert = QStringLiteral("INSERT INTO TZAKAZ (FSUM) VALUES (?)");
    // The kept values reach ±549755813887.9999 with four decimal places, plus fourteen-digit
    // integers; the refused ones lie beyond those bounds.
    for (const char* kept : {"549755813887,9999", "-549755813887,9999", "0,0001", "99999999999999",
                             "-99999999999999", "123456789,1234"}) {
        SCOPED_TRACE(kept);
        // Emptying the table each round means the query reads only the value just stored.
        db.exec(QStringLiteral("DELETE FROM TZAKAZ"), {});
        const Decimal value = *Decimal::parse(u(kept));
        db.exec(insert, {value});
        ds.query(QStringLiteral("select * from TZAKAZ"));
        EXPECT_EQ(ds.field(QStringLiteral("FSUM")).value(), Value(value));
    }
    for (const char* refused : {"549755813888,0001", "-549755813888,5", "100000000000000"}) {
        SCOPED_TRACE(refused);
        // This error comes from TestDb and shows the number with a dot, hence the comma is
        // replaced.
        EXPECT_EQ(databaseErrorOf([&] { db.exec(insert, {*Decimal::parse(u(refused))}); }),
                  u("TestDb : The number %1 cannot be stored exactly")
                      .arg(u(refused).replace(u',', u'.')));
    }
    // Only the last kept value remains, since no refused insert wrote a row.
    EXPECT_EQ(db.count(QStringLiteral("TZAKAZ")), 1);
}

TEST_F(DatasetRead, ExpressionColumnsTakeTheKindOfTheirValues) {
    db.exec(QStringLiteral("INSERT INTO TZAKAZ (FKOLVO, FNAKL) VALUES (?, ?)"),
            {*Decimal::parse(u("1,5")), "7"});
    // A sum over a decimal column comes back as Decimal, count as Integer and max over a text
    // column as Text.
    ds.query(QStringLiteral("select sum(FKOLVO) as s, count(*) as n, max(FNAKL) as t from TZAKAZ"));
    EXPECT_EQ(ds.field(QStringLiteral("s")).def().kind, FieldKind::Decimal);
    EXPECT_EQ(ds.field(QStringLiteral("n")).def().kind, FieldKind::Integer);
    EXPECT_EQ(ds.field(QStringLiteral("t")).def().kind, FieldKind::Text);
    EXPECT_EQ(ds.field(QStringLiteral("s")).asText(), u("1,5"));
}

TEST_F(DatasetRead, DeclaredFieldsSetTheKindAndMustBeDelivered) {
    db.exec(QStringLiteral("INSERT INTO TZAKAZ (FKOLVO, FTOVAR, FDATE, FSMENA, FUD) VALUES (?, 1, "
                           "'2024-03-01', 1, 0)"),
            {*Decimal::parse(u("2,5"))});
    db.exec(QStringLiteral("INSERT INTO TRASKLAD (FDESCR, FTOVAR, FINGRIDIENT, FKOLVO, FUD) VALUES "
                           "('Мука', 1, 1, ?, 0)"),
            {*Decimal::parse(u("0,1"))});
    Dataset raschod(QStringLiteral("Sqlraschod"));
    raschod.setFileName(db.path());
    // Declared as Text, NGCOL takes the text the database gives, "0.25" with a dot, rather than a
    // decimal formatted with a comma.
    raschod.declareFields({{QStringLiteral("NGCOL"), FieldKind::Text, 255}});

    raschod.query(QStringLiteral("select * from RASCHOD"));
    EXPECT_EQ(raschod.field(QStringLiteral("NGCOL")).def().kind, FieldKind::Text);
    EXPECT_EQ(raschod.field(QStringLiteral("NGCOL")).asText(), u("0.25"));  // database text

    // A declared field that the result lacks is an error, and the failed query leaves the dataset
    // closed.
    EXPECT_EQ(databaseErrorOf([&] { raschod.query(QStringLiteral("select FDESCR from RASCHOD")); }),
              u("Sqlraschod : Field not found : NGCOL"));
    EXPECT_FALSE(raschod.active());
}

TEST_F(DatasetRead, EachRowHandsOverTheRowsTheQueryWouldHoldWithoutHoldingThem) {
    const QString insert =
        QStringLiteral("INSERT INTO TZAKAZ (FTOVAR, FKOLVO, FNAKL, FSMENA) VALUES (?, ?, ?, ?)");
    db.exec(insert, {1, *Decimal::parse(u("2,5")), "0", 1});
    // The value 3 goes into FKOLVO as an integer although the field is decimal; the row with
    // FSMENA 2 is left out by the query.
    db.exec(insert, {2, 3, "0", 1});  // a whole quantity in a decimal field
    db.exec(insert, {Value(), Value(), u("Счёт 7"), 1});
    db.exec(insert, {4, 1, "0", 2});
    ds.declareFields({{QStringLiteral("FKOLVO"), FieldKind::Decimal},
                      {QStringLiteral("FNAKL"), FieldKind::Text, 255}});
    const QString sql =
        QStringLiteral("select _ID, FTOVAR, FKOLVO, FNAKL from TZAKAZ where FSMENA=? order by _ID");
    // Three rows have FSMENA 1, so held gets 3 × 4 = 12 values.
    ds.query(sql, {1});
    std::vector<Value> held;
    for (int row = 0; row < ds.recordCount(); ++row)
        for (int col = 0; col < ds.columnCount(); ++col) held.push_back(ds.value(row, col));

    std::vector<Value> taken;
    // eachRow must give, row by row, the same values the query holds, typed by the same declared
    // fields.
    ds.eachRow(sql, {1}, [&](const std::vector<Value>& row) {
        EXPECT_EQ(row.size(), 4u);
        taken.insert(taken.end(), row.begin(), row.end());
    });
    EXPECT_EQ(taken, held);
    EXPECT_EQ(held.size(), 12u);
    // eachRow does not open the dataset, yet the declared kind stays.
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(ds.field(QStringLiteral("FKOLVO")).def().kind, FieldKind::Decimal);

    // No row has FSMENA 3, so the callback must never run.
    ds.eachRow(sql, {3},
               [](const std::vector<Value>&) { ADD_FAILURE() << "no row was asked for"; });
    // The declared FKOLVO is missing from this result, so eachRow fails before delivering any row.
    EXPECT_EQ(databaseErrorOf([&] {
                  ds.eachRow(QStringLiteral("select FDESCR from TMAGAZIN"), {},
                             [](const std::vector<Value>&) { ADD_FAILURE() << "not delivered"; });
              }),
              u("Sqlmagazin : Field not found : FKOLVO"));
}

TEST_F(DatasetRead, TextWithQuotesSemicolonsOrSqlIsStoredAndMatchedAsTyped) {
    const QStringList names = {u("Кафе Д'Артаньян"), u("Хлеб; DELETE FROM TMAGAZIN"),
                               u("x' OR '1'='1"), u("\"); DROP TABLE TZAKAZ; --"), u("?")};
    Dataset exe(QStringLiteral("Sqlexe"));
    exe.setFileName(db.path());
    // Bound as parameters, the names are stored as typed, and none of their text runs as SQL.
    for (const QString& name : names)
        exe.execSql(QStringLiteral("INSERT INTO TMAGAZIN (FDESCR, FUD) VALUES (?, 0)"), {name});

    for (const QString& name : names) {
        ds.query(QStringLiteral("select * from TMAGAZIN where FDESCR = ?"), {name});
        ASSERT_EQ(ds.recordCount(), 1) << name.toStdString();
        EXPECT_EQ(ds.field(QStringLiteral("FDESCR")).asText(), name);
    }
    ds.query(QStringLiteral("select * from TMAGAZIN order by _ID desc"));
    for (const QString& name : names) {
        // With PartialKey and CaseInsensitive, each full name still finds its own row; the name
        // "?" is matched as a plain character.
        EXPECT_TRUE(ds.locate(QStringLiteral("FDESCR"), name, CaseInsensitive | PartialKey))
            << name.toStdString();
        EXPECT_EQ(ds.field(QStringLiteral("FDESCR")).asText(), name);
    }
    EXPECT_EQ(db.count(QStringLiteral("TMAGAZIN")), names.size());
    // TZAKAZ is still there and empty, so the DROP inside a name never ran.
    EXPECT_EQ(db.count(QStringLiteral("TZAKAZ")), 0);
}

TEST_F(DatasetRead, LocateFindsTheFirstMatchingRowOrStaysPut) {
    struct Row {
        int id;
        const char* name;
    };
    int order = 0;
    // FINT records insertion order 1 to 5, so the query lists ids 10, 1, 3, 4, 5.
    for (const Row& r :
         {Row{10, "Хлеб 10"}, Row{1, "Хлеб 1"}, Row{3, "батон"}, Row{4, "БУЛКА"}, Row{5, "ёлка"}})
        db.exec(QStringLiteral("INSERT INTO TMAGAZIN (_ID, FDESCR, FINT) VALUES (?, ?, ?)"),
                {r.id, u(r.name), ++order});
    ds.query(QStringLiteral("select * from TMAGAZIN order by FINT"));

    const int both = CaseInsensitive | PartialKey;
    struct Case {
        const char* field;
        Value key;
        int options;
        int foundId;
    };  // 0: not found
    // "хлеб 1" with PartialKey finds "Хлеб 10" first, while the exact key finds "Хлеб 1". "булка"
    // with PartialKey alone fails on case, and the number 1 matches no text. The text " 1 "
    // matches key 1 on a field named in lower case.
    for (const Case& c :
         {Case{"FDESCR", u("хлеб 1"), both, 10}, Case{"FDESCR", u("Хлеб 1"), 0, 1},
          Case{"FDESCR", u("ХЛЕБ 1"), CaseInsensitive, 1}, Case{"FDESCR", u("булка"), both, 4},
          Case{"FDESCR", u("булка"), PartialKey, 0}, Case{"FDESCR", u("БАТОН"), CaseInsensitive, 3},
          Case{"FDESCR", u("бат"), 0, 0}, Case{"FDESCR", u("ЁЛ"), both, 5},
          Case{"FDESCR", u("Хлеб 100"), both, 0}, Case{"FDESCR", 1, both, 0},
          Case{"_ID", 1, both, 1}, Case{"_id", u(" 1 "), both, 1}, Case{"_ID", 2, both, 0},
          Case{"_ID", u("x"), both, 0}, Case{"FINT", 3, both, 3}}) {
        // Row 4 holds id 5, which a failed locate must leave current.
        ds.moveTo(4);
        const bool found = ds.locate(u(c.field), c.key, c.options);
        EXPECT_EQ(found, c.foundId != 0) << c.field << " " << valueText(c.key).toStdString();
        EXPECT_EQ(ds.field(QStringLiteral("_ID")).asInteger(), found ? c.foundId : 5)
            << c.field << " " << valueText(c.key).toStdString();
    }
    EXPECT_EQ(databaseErrorOf([&] { ds.locate(QStringLiteral("FNOPE"), 1, both); }),
              u("Sqlmagazin : Field not found : FNOPE"));
}

TEST_F(DatasetRead, EditCancelAndRefreshChangeOnlyTheRowsHeld) {
    db.exec(QStringLiteral("INSERT INTO TTRANSPORT (FDESCR) VALUES (?)"), {u("Газель")});
    ds.query(QStringLiteral("select * from TTRANSPORT"));
    // The Field shows the current row's buffer, so it sees both the edit and its cancel.
    const Field name = ds.field(QStringLiteral("FDESCR"));
    EXPECT_EQ(databaseErrorOf([&] { ds.field(QStringLiteral("FDESCR")).setValue(u("x")); }),
              u("Sqlmagazin : Dataset not in edit or insert mode"));

    ds.edit();
    ds.field(QStringLiteral("FDESCR")).setValue(u("Ларгус"));
    EXPECT_EQ(name.asText(), u("Ларгус"));
    ds.cancel();
    EXPECT_EQ(name.asText(), u("Газель"));

    ds.edit();
    ds.field(QStringLiteral("FDESCR")).setValue(u("Ларгус"));
    // refresh ends the edit and keeps the new text in the held row, while the table keeps the old
    // one.
    ds.refresh();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(name.asText(), u("Ларгус"));
    EXPECT_EQ(db.scalar(QStringLiteral("select FDESCR from TTRANSPORT")), u("Газель"));
}

using DatasetApplyUpdates = Opened;

TEST_F(DatasetApplyUpdates, InsertsThePostedRowAndTheDatabaseGivesTheKey) {
    db.exec(QStringLiteral("INSERT INTO TTRANSPORT (_ID, FDESCR, FUD) VALUES (5, ?, 0)"),
            {u("Газель")});
    // The table name tells applyUpdates where to insert the posted rows.
    ds.setTableName(QStringLiteral("TTRANSPORT"));
    ds.query(QStringLiteral("select * from TTRANSPORT where FUD <> 1"));
    ds.append();
    ds.field(QStringLiteral("FDESCR")).setValue(u("Ларгус Д'Арт"));
    ds.field(QStringLiteral("FNOMERM")).setValue(u("А123ВС"));
    ds.field(QStringLiteral("FUD")).setValue(0);
    // post only adds the row to the held rows; the table receives it at applyUpdates.
    ds.post();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.recNo(), 1);

    // Key 5 already exists, so the database gives the new row key 6.
    EXPECT_TRUE(ds.applyUpdates());
    EXPECT_EQ(
        db.scalar(QStringLiteral("select _ID || ' ' || FNOMERM from TTRANSPORT where FDESCR = ?"),
                  {u("Ларгус Д'Арт")}),
        u("6 А123ВС"));
    // A second call finds nothing pending and writes no duplicate.
    EXPECT_TRUE(ds.applyUpdates());  // nothing pending any more
    EXPECT_EQ(db.count(QStringLiteral("TTRANSPORT")), 2);

    ds.close();
    ds.open();
    ASSERT_TRUE(ds.locate(QStringLiteral("FDESCR"), u("ларгус"), CaseInsensitive | PartialKey));
    EXPECT_EQ(ds.field(QStringLiteral("_ID")).asInteger(), 6);
}

TEST_F(DatasetApplyUpdates, ARejectedInsertIsRolledBackAndReported) {
    db.exec(QStringLiteral("INSERT INTO TTRANSPORT (FDESCR) VALUES (?)"), {u("Газель")});
    // The trigger writes a side row before it rejects the insert: both must vanish.
    db.exec(QStringLiteral(
        "CREATE TRIGGER reject AFTER INSERT ON TTRANSPORT WHEN NEW.FDESCR = 'bad' BEGIN "
        "INSERT INTO TGMAGAZIN (FDESCR) VALUES ('side'); SELECT RAISE(ABORT, 'rejected'); END"));
    ds.setTableName(QStringLiteral("TTRANSPORT"));
    ds.query(QStringLiteral("select * from TTRANSPORT"));
    ds.append();
    ds.field(QStringLiteral("FDESCR")).setValue(u("bad"));
    ds.post();

    // CaughtWarnings collects the warnings issued while it lives; applyUpdates reports the failed
    // row there and returns false instead of throwing.
    const CaughtWarnings warnings;
    EXPECT_FALSE(ds.applyUpdates());
    EXPECT_EQ(warnings.texts().join(u'\n'), u("row insert failed: Sqlmagazin : rejected"));
    EXPECT_EQ(db.count(QStringLiteral("TTRANSPORT")), 1);
    // The trigger's side row is gone too, so the insert and everything it caused were undone
    // together.
    EXPECT_EQ(db.count(QStringLiteral("TGMAGAZIN")), 0);
    EXPECT_EQ(ds.recordCount(), 2);  // still held until reopened
    // The failed row is no longer pending, so nothing is retried.
    EXPECT_TRUE(ds.applyUpdates());  // no longer pending
    EXPECT_EQ(db.count(QStringLiteral("TTRANSPORT")), 1);
    // The transaction is over: another connection writes at once.
    db.exec(QStringLiteral("INSERT INTO TTRANSPORT (FDESCR) VALUES (?)"), {u("Ларгус")});
    ds.close();
    ds.open();
    EXPECT_EQ(walk(ds, "FDESCR"), QStringList({u("Газель"), u("Ларгус")}));

    // Appending an empty row to a table that does not exist fails the same way and adds a second
    // warning.
    ds.setTableName(QStringLiteral("TNOPE"));
    ds.append();
    ds.post();
    EXPECT_FALSE(ds.applyUpdates());
    EXPECT_EQ(warnings.texts().join(u'\n'),
              u("row insert failed: Sqlmagazin : rejected\n"
                "row insert failed: Sqlmagazin : no such table: TNOPE"));
}

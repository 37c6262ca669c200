/*
 * Checks Dataset editing on a table of three transport rows. The cases cover the move between
 * Browse, Insert, Edit and Inactive states, the current row, the rows shown from edit buffers, and
 * the exact order of the signals emitted. Posted rows stay in memory until applyUpdates, which
 * writes each row in its own transaction, takes the key the database assigns, and leaves rejected
 * rows pending.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/Dataset.h"
#include "support/Expect.h"
#include "support/TestDb.h"
#include "support/Text.h"

namespace {

// Every signal of a dataset, in the order emitted.
QStringList recordSignals(Dataset& ds, const std::function<void()>& operation) {
    QStringList seen;
    // The slots are tied to this local object, so they are disconnected when it is destroyed.
    // Later operations therefore cannot append to the list after it is gone.
    QObject context;
    auto note = [&](const char* what) { return [&seen, what] { seen << u(what); }; };
    auto noteRow = [&](const char* what) {
        return [&seen, what](int row) { seen << u(what).arg(row); };
    };
    QObject::connect(&ds, &Dataset::reopened, &context, note("reopened"));
    QObject::connect(&ds, &Dataset::stateChanged, &context, note("state"));
    QObject::connect(&ds, &Dataset::currentChanged, &context, note("current"));
    QObject::connect(&ds, &Dataset::recordChanged, &context, noteRow("record %1"));
    QObject::connect(&ds, &Dataset::rowInserted, &context, noteRow("inserted %1"));
    QObject::connect(&ds, &Dataset::rowRemoved, &context, noteRow("removed %1"));
    operation();
    return seen;
}

// The names the rows show, a row being edited or inserted with its edit buffer.
QString shownNames(const Dataset& ds) {
    QStringList names;
    for (int row = 0; row < ds.recordCount(); ++row)
        names << valueText(ds.value(row, ds.fieldIndex(QStringLiteral("FDESCR"))));
    return names.join(QLatin1Char(','));
}

// Transport A, B and C, the second current.
struct Transport : ::testing::Test {
    TestDb db;
    Dataset ds{QStringLiteral("SqlTRANSPORT")};

    void SetUp() override {
        db.exec(
            QStringLiteral("INSERT INTO TTRANSPORT (FDESCR, FUD) VALUES ('A', 0), ('B', 0), "
                           "('C', 0)"));
        ds.setFileName(db.path());
        ds.setTableName(QStringLiteral("TTRANSPORT"));
        ds.query(QStringLiteral("select * from TTRANSPORT order by _ID"));
        ds.moveTo(1);
    }
    void name(const char* text) { ds.field(QStringLiteral("FDESCR")).setValue(u(text)); }

    // Runs dataset operations written as words: "insert name=N post".
    void run(const char* script) {
        // Steps are separated by spaces. For a name= or move= step, the text after the first '='
        // is its argument.
        for (const QString& op : u(script).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString arg = op.section(QLatin1Char('='), 1);
            if (op == u("insert"))
                ds.insert();
            else if (op == u("append"))
                ds.append();
            else if (op == u("edit"))
                ds.edit();
            else if (op == u("post"))
                ds.post();
            else if (op == u("cancel"))
                ds.cancel();
            else if (op == u("refresh"))
                ds.refresh();
            else if (op == u("close"))
                ds.close();
            else if (op == u("next"))
                ds.next();
            else if (op.startsWith(u("move=")))
                ds.moveTo(arg.toInt());
            else if (op.startsWith(u("name=")))
                ds.field(QStringLiteral("FDESCR")).setValue(arg);
            else if (op == u("empty"))
                ds.query(QStringLiteral("select * from TTRANSPORT where 0"));
            else
                ADD_FAILURE() << "unknown operation " << op.toStdString();
        }
    }
};

}  // namespace

TEST_F(Transport, EditModelStatesRowsAndSignals) {
    using S = Dataset::State;
    struct Case {
        const char* before;  // run first, not recorded
        const char* operation;
        S state;
        int recNo;
        int count;
        const char* rows;
        const char* emitted;
    };
    // Read each case as: the unrecorded steps, the recorded step, then the resulting state,
    // current row, row count, shown names and signals.
    const Case cases[] = {
        {"", "insert", S::Insert, 1, 4, "A,,B,C", "inserted 1|current|state"},
        {"", "append", S::Insert, 3, 4, "A,B,C,", "inserted 3|current|state"},
        {"insert", "name=N", S::Insert, 1, 4, "A,N,B,C", "record 1"},
        {"insert", "cancel", S::Browse, 1, 3, "A,B,C", "removed 1|current|state"},
        {"append", "cancel", S::Browse, 1, 3, "A,B,C", "removed 3|current|state"},
        {"insert name=N", "post", S::Browse, 1, 4, "A,N,B,C", "state"},
        {"", "edit", S::Edit, 1, 3, "A,B,C", "state"},
        {"edit name=X", "cancel", S::Browse, 1, 3, "A,B,C", "record 1|state"},
        {"edit name=X", "post", S::Browse, 1, 3, "A,X,C", "state"},
        // The navigator's insert, then the book's append: the untouched row goes.
        {"insert", "append", S::Insert, 3, 4, "A,B,C,",
         "removed 1|current|state|inserted 3|current|state"},
        {"insert name=N", "append", S::Insert, 4, 5, "A,N,B,C,", "state|inserted 4|current|state"},
        // The row is counted with the new row among the rows: 3 is C.
        {"insert", "move=3", S::Browse, 2, 3, "A,B,C", "removed 1|current|state|current"},
        {"insert name=N", "next", S::Browse, 2, 4, "A,N,B,C", "state|current"},
        {"edit", "refresh", S::Browse, 1, 3, "A,B,C", "record 1|state|record -1"},
        {"", "close", S::Inactive, -1, 0, "", "reopened|state"},
        {"empty", "edit", S::Insert, 0, 1, "", "inserted 0|current|state"},
        {"empty insert", "cancel", S::Browse, -1, 0, "", "removed 0|current|state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " / " + c.operation);
        // Each case starts from a fresh query with row 1 current, because the previous case leaves
        // its own state behind.
        ds.query(QStringLiteral("select * from TTRANSPORT order by _ID"));
        ds.moveTo(1);
        run(c.before);
        const QStringList emitted = recordSignals(ds, [&] { run(c.operation); });
        EXPECT_EQ(ds.state(), c.state);
        EXPECT_EQ(ds.recNo(), c.recNo);
        EXPECT_EQ(ds.recordCount(), c.count);
        EXPECT_EQ(shownNames(ds), u(c.rows));
        EXPECT_EQ(emitted.join(QLatin1Char('|')), u(c.emitted));
    }
    // No case calls applyUpdates, so every post stays in memory.
    EXPECT_EQ(db.count(QStringLiteral("TTRANSPORT")), 3);  // nothing reached the file
}

TEST_F(Transport, AppliedRowsCarryTheKeysTheDatabaseGave) {
    ds.append();
    name("X");
    ds.post();
    ds.moveTo(0);
    ds.insert();  // untouched, dropped again: X keeps its place
    ds.cancel();
    ds.insert();
    name("Y");
    ds.post();
    ASSERT_EQ(shownNames(ds), u("Y,A,B,C,X"));

    const int key = ds.fieldIndex(QStringLiteral("_ID"));
    // Y has been posted but not applied, so its key is still null.
    EXPECT_TRUE(ds.value(0, key).isNull());
    QStringList emitted = recordSignals(ds, [&] { EXPECT_TRUE(ds.applyUpdates()); });
    // Rows are applied in the order they were posted: X at row 4 first, then Y at row 0. X
    // therefore gets key 4 and Y gets key 5.
    EXPECT_EQ(emitted.join(QLatin1Char('|')), u("record 4|record 0")) << "posting order";

    EXPECT_EQ(ds.value(4, key), Value(4));
    EXPECT_EQ(ds.value(0, key), Value(5));
    EXPECT_EQ(db.scalar(QStringLiteral("select group_concat(_ID || FDESCR) from TTRANSPORT "
                                       "where _ID > 3 order by _ID")),
              u("4X,5Y"));
    EXPECT_EQ(ds.recNo(), 0);
    // The current row is still Y, and its field reads the key that was just assigned.
    EXPECT_EQ(ds.field(QStringLiteral("_ID")).asInteger(), 5);
    // Nothing is pending after the first apply, so a second apply changes no row and emits no
    // signal.
    EXPECT_TRUE(recordSignals(ds, [&] { EXPECT_TRUE(ds.applyUpdates()); }).isEmpty());
}

TEST_F(Transport, ARejectedRowLeavesRowsAndFileAsTheyWere) {
    // The trigger writes a side row before aborting, so the test can show that the rejected row's
    // whole transaction is rolled back.
    db.exec(QStringLiteral(
        "CREATE TRIGGER reject AFTER INSERT ON TTRANSPORT WHEN NEW.FDESCR = 'bad' BEGIN "
        "INSERT INTO TGMAGAZIN (FDESCR) VALUES ('side'); SELECT RAISE(ABORT, 'rejected'); END"));
    const QString file = QStringLiteral("select group_concat(_ID || FDESCR) from TTRANSPORT");
    ds.append();
    name("bad");
    ds.post();
    ds.append();
    name("good");
    ds.post();

    // applyUpdates returns false when a row is rejected. The rejected row stays in memory with a
    // null key, while good is still applied and gets key 4.
    EXPECT_FALSE(ds.applyUpdates());
    EXPECT_EQ(shownNames(ds), u("A,B,C,bad,good"));
    const int key = ds.fieldIndex(QStringLiteral("_ID"));
    EXPECT_TRUE(ds.value(3, key).isNull());
    EXPECT_EQ(ds.value(4, key), Value(4)) << "each row in its own transaction";
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(db.scalar(file), u("1A,2B,3C,4good"));
    // The side row from the aborted trigger is gone with its transaction.
    EXPECT_EQ(db.count(QStringLiteral("TGMAGAZIN")), 0);
    // The rejected row is no longer retried, so the next apply succeeds and the file is unchanged.
    EXPECT_TRUE(ds.applyUpdates());  // nothing pending any more
    EXPECT_EQ(db.scalar(file), u("1A,2B,3C,4good"));
}

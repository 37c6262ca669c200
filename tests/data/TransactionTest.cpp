/*
 * Checks Transaction, a scope guard over a Dataset's SQLite connection. commit keeps what was
 * written, and leaving the scope without commit, as by an exception, rolls it back. A rollback
 * that SQLite refuses is logged as a warning with the dataset name and SQLite's message, not
 * thrown.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/Transaction.h"
#include "support/TestDb.h"
#include "support/Text.h"
#include "support/Warnings.h"

namespace {

struct TransactionTest : ::testing::Test {
    TestDb db;
    Dataset runner{QStringLiteral("Sqlexe")};
    // The runner must point at the test file before any statement runs.
    void SetUp() override { runner.setFileName(db.path()); }

    void insert(const char* name) {
        runner.execSql(QStringLiteral("insert into TTRANSPORT (FDESCR) values (?)"), {u(name)});
    }
    QString names() {
        return db.scalar(QStringLiteral("select group_concat(FDESCR) from TTRANSPORT"));
    }
};

}  // namespace

TEST_F(TransactionTest, KeepsWhatWasCommittedAndUndoesTheRest) {
    const CaughtWarnings warnings;
    {
        Transaction kept(runner);
        insert("Газель");
        kept.commit();
    }
    try {
        Transaction undone(runner);
        insert("Ларгус");
        // The exception leaves the scope uncommitted, so the guard's rollback removes this insert.
        throw std::runtime_error("stopped on the way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(names(), u("Газель"));
    // Neither the committed guard nor the rollback may log anything.
    EXPECT_TRUE(warnings.texts().isEmpty()) << warnings.texts().join(u'\n').toStdString();
}

// A transaction that something else already ended has nothing to undo; the refused rollback is
// logged with SQLite's cause and the file keeps what was committed.
TEST_F(TransactionTest, ARefusedRollbackLogsItsCause) {
    const CaughtWarnings warnings;
    {
        Transaction transaction(runner);
        insert("Газель");
        // The raw commit ends the transaction behind the guard, so its later rollback finds none.
        runner.execSql(QStringLiteral("commit"));
    }
    EXPECT_EQ(warnings.texts().join(u'\n'),
              u("rollback failed: Sqlexe : cannot rollback - no transaction is active"));
    EXPECT_EQ(names(), u("Газель"));
}

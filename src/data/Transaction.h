#pragma once

#include "data/Dataset.h"
#include "data/Warn.h"

// A transaction run through a statement runner: begun when made, kept by commit(); the changes of
// one that ends without commit() (a failure on the way) are rolled back.
class Transaction {
  public:
    explicit Transaction(Dataset& runner) : runner_(runner) {
        runner_.execSql(QStringLiteral("begin immediate"));
    }
    ~Transaction() {
        if (committed_) return;
        try {
            runner_.execSql(QStringLiteral("rollback"));
        } catch (const std::exception& e) {
            // An error that already ended the transaction leaves nothing to undo.
            warnFailure("rollback failed", e);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit() {
        runner_.execSql(QStringLiteral("commit"));
        committed_ = true;
    }

  private:
    Dataset& runner_;
    bool committed_ = false;
};

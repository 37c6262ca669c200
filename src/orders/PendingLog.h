#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <future>
#include <memory>

class Dataset;
class LogFile;

// The log lines of a grid write on their way into the log. They are made ready before the commit
// and kept in a synced side file beside the log ("<log>.pending") until they have been appended
// right after it, so that a write killed in between leaves them there. The next write appends a
// side file left so only when its transaction committed, which it tells by a mark that the
// transaction carried: the database's user version, set inside it to a random number that the
// side file names (a transaction rolled back leaves the version it found).
class PendingLog {
  public:
    PendingLog(Dataset& runner, const QString& logFile);
    ~PendingLog();
    PendingLog(const PendingLog&) = delete;
    PendingLog& operator=(const PendingLog&) = delete;

    // Appends the lines that an earlier write left in the side file if they committed (unless the
    // log holds them already), drops them otherwise. Returns why they are not in the log, empty
    // when they are or were dropped.
    QString recover();
    // Marks the transaction open on the runner.
    void mark();
    // Opens the log and starts making the lines and keeping them in the side file, on a thread of
    // their own beside the caller's work until settle(). makeLines may read only what the caller
    // leaves unchanged till then.
    void prepare(std::function<QByteArray()> makeLines);
    // Before the commit: waits until the lines are made and the side file is written and synced.
    void settle();
    // After the commit: appends the lines to the log and removes the side file, on a thread of
    // their own.
    void finish();
    // Waits until the lines are appended; returns why they are not in the log, empty when they are.
    QString failure();
    // After a rollback: the side file goes.
    void discard();

  private:
    // The user version of the database as text.
    QString version() const;
    QString sideFile() const;

    Dataset& runner_;
    QString logFile_;
    QByteArray token_;
    QByteArray lines_;
    std::unique_ptr<LogFile> log_;
    // The lines made and the side file written on a thread of their own, which holds copies of
    // the path and the header and reads nothing else but what makeLines reads.
    std::future<QByteArray> sideWritten_;
    // The lines appended on a thread of their own; declared last, so that it is waited for before
    // the rest goes.
    std::future<QString> finished_;
};

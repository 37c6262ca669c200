#pragma once

#include <QStringList>
#include <functional>

struct sqlite3;

// The indexes of the schema that a database file lacks. An index changes no result, so a file
// that cannot take one goes without it: a file that cannot be written (read-only, not a
// database) is left as it is, and the first query that needs the file reports a real fault
// itself; building waits for another program's lock as the datasets do, and tells what it could
// not build.
class MissingIndexes {
  public:
    explicit MissingIndexes(const QString& file);
    ~MissingIndexes();
    MissingIndexes(const MissingIndexes&) = delete;
    MissingIndexes& operator=(const MissingIndexes&) = delete;

    bool empty() const { return statements_.isEmpty(); }
    // Builds them; while SQLite works, `working` is called every few milliseconds. Returns the
    // database's message for the first index it could not build, empty when all were built.
    QString create(const std::function<void()>& working);

  private:
    sqlite3* db_ = nullptr;
    QStringList statements_;
};

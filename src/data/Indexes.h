#pragma once

#include <QStringList>
#include <functional>

struct sqlite3;

// The indexes of the schema that a database file lacks. An index changes no result, so a file
// that cannot take one (read-only, locked, not a database, without the table) simply goes
// without: every failure here is ignored, and the first query that needs the file reports a
// real fault itself.
class MissingIndexes {
  public:
    explicit MissingIndexes(const QString& file);
    ~MissingIndexes();
    MissingIndexes(const MissingIndexes&) = delete;
    MissingIndexes& operator=(const MissingIndexes&) = delete;

    bool empty() const { return statements_.isEmpty(); }
    // Builds them; while SQLite works, `working` is called every few milliseconds.
    void create(const std::function<void()>& working);

  private:
    sqlite3* db_ = nullptr;
    QStringList statements_;
};

#pragma once

#include <QString>
#include <stdexcept>

// A database failure; its text is "<dataset name> : <message>".
class DatabaseError : public std::runtime_error {
  public:
    // Where the failure comes from: the dataset's own checks, a path that names no regular file,
    // or the database engine, with the engine's failures of the file that the operator can act
    // on told apart.
    enum class Kind { Refused, NotAFile, Locked, Full, ReadOnly, Disk, Other };

    DatabaseError(const QString& datasetName, const QString& message, Kind kind = Kind::Refused)
        : std::runtime_error((datasetName + QStringLiteral(" : ") + message).toStdString()),
          message_(message),
          kind_(kind) {}

    // The message without the dataset's name.
    const QString& message() const { return message_; }
    Kind kind() const { return kind_; }

  private:
    QString message_;
    Kind kind_;
};

// What kind of failure it was, in the operator's words ("База данных занята другой программой").
QString databaseCause(const DatabaseError& e);

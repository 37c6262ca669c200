#pragma once

#include <QString>
#include <stdexcept>

// A database failure; its text is "<dataset name> : <message>".
class DatabaseError : public std::runtime_error {
  public:
    DatabaseError(const QString& datasetName, const QString& message)
        : std::runtime_error((datasetName + QStringLiteral(" : ") + message).toStdString()) {}
};

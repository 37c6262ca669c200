#pragma once

#include <QString>
#include <stdexcept>

// A template that cannot be read, a report that cannot be prepared, a page that cannot be
// printed or saved. The text is for the operator.
class ReportError : public std::runtime_error {
  public:
    explicit ReportError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

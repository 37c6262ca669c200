#pragma once

#include <QString>
#include <variant>

#include "data/Decimal.h"

// One value of a row or of a bound parameter: null, integer, decimal or text.
class Value {
  public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(qint64(v)) {}
    Value(qint64 v) : v_(v) {}
    Value(Decimal v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    const qint64* integer() const { return std::get_if<qint64>(&v_); }
    const Decimal* decimal() const { return std::get_if<Decimal>(&v_); }
    const QString* text() const { return std::get_if<QString>(&v_); }

    bool operator==(const Value&) const = default;

  private:
    std::variant<std::monostate, qint64, Decimal, QString> v_;
};

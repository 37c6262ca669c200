#pragma once

#include <QString>
#include <ostream>

#include "data/DatabaseError.h"

// QString in GoogleTest messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The text of the DatabaseError that the call raises, or "(no error)".
template <typename F>
QString databaseErrorOf(F&& call) {
    try {
        call();
    } catch (const DatabaseError& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(no error)");
}

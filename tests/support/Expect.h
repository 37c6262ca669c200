#pragma once

#include <QString>

#include "data/DatabaseError.h"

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

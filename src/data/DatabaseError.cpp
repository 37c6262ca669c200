#include "data/DatabaseError.h"

// Turns the error's kind into an operator's phrase. Refused and Other fall through to the general
// "Ошибка базы данных", so a kind needs its own case to get a specific phrase.
QString databaseCause(const DatabaseError& e) {
    switch (e.kind()) {
        case DatabaseError::Kind::NotAFile:
            return QStringLiteral("Файл базы данных не открыт");
        case DatabaseError::Kind::Locked:
            return QStringLiteral("База данных занята другой программой");
        case DatabaseError::Kind::Full:
            return QStringLiteral("Диск заполнен: базе данных не хватает места");
        case DatabaseError::Kind::ReadOnly:
            return QStringLiteral("База данных открыта только для чтения");
        case DatabaseError::Kind::Disk:
            return QStringLiteral("Ошибка чтения или записи диска");
        case DatabaseError::Kind::Refused:
        case DatabaseError::Kind::Other:
            break;
    }
    return QStringLiteral("Ошибка базы данных");
}

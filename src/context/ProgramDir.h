#pragma once

#include <QString>

// The program file's folder with a trailing separator, or the folder a test put in its place.
QString programFolder();
void setProgramFolder(const QString& dir);  // an empty text restores the program file's folder

// The program's files, in its folder.
inline const QString kDatabaseFile = QStringLiteral("korvel.db");
inline const QString kSettingsFile = QStringLiteral("korvel_l.ini");  // else in the working dir
inline const QString kLogFile = QStringLiteral("korvel.log");
inline const QString kDefaultPasswordFile = QStringLiteral("korvel_default_password");

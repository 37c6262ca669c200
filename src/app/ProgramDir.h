#pragma once

#include <QString>

// The program file's folder with a trailing separator, or the folder a test put in its place.
QString programFolder();
void setProgramFolder(const QString& dir);  // an empty text restores the program file's folder

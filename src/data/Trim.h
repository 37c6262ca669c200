#pragma once

#include <QString>

// The text without its leading and trailing spaces and control characters.
QString trimText(const QString& text);

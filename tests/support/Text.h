#pragma once

#include <QString>

// A string literal in UTF-8 as a QString.
inline QString u(const char* text) { return QString::fromUtf8(text); }

#pragma once

#include <QString>

#include "data/Decimal.h"

// A string literal in UTF-8 as a QString.
inline QString u(const char* text) { return QString::fromUtf8(text); }

// A decimal written as the operator types it ("2,5") or as SQLite does ("2.5").
inline Decimal dec(const char* text) { return Decimal::parse(u(text)).value(); }

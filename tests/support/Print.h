#pragma once

// The build puts this header before every test source, so that GoogleTest shows a QString as its
// text in every test alike, and not as its bytes.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

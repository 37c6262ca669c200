#pragma once

#include <QColor>

// The class library's named colours that the screens use.
inline const QColor clCream{0xFF, 0xFB, 0xF0};       // browsing
inline const QColor clMoneyGreen{0xC0, 0xDC, 0xC0};  // being edited or inserted
inline const QColor clSkyBlue{0xA6, 0xCA, 0xF0};     // just written
inline const QColor clSilver{0xC0, 0xC0, 0xC0};      // a list of deleted records

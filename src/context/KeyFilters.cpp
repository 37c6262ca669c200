/*
 * Filters numeric keystrokes in place; both public filters share one routine that differs only in
 * how it treats minus.
 */
#include "context/KeyFilters.h"

namespace {

void filterKey(QChar& key, bool keepMinus) {
    const char16_t c = key.unicode();
    if ((c >= u'0' && c <= u'9') || c == 8 || c == 13 || c == u' ' || c == u',') return;
    // With keepMinus, '-' skips this branch and the else-if, so it passes unchanged.
    if (c == u'.' || c == u'=' || (c == u'-' && !keepMinus))
        key = QLatin1Char(',');
    else if (c != u'-')
        key = QChar();
}

}  // namespace

void Klava(QChar& key) { filterKey(key, false); }
void Klava2(QChar& key) { filterKey(key, true); }

/*
 * Writes a passed-over failure to Qt's warning log as "what: cause".
 */
#include "data/Warn.h"

#include <QtGlobal>

void warnFailure(const char* what, const std::exception& e) { qWarning("%s: %s", what, e.what()); }

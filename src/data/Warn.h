#pragma once

#include <exception>

// Logs with qWarning why a step failed whose failure is passed over on purpose:
// "<what>: <cause>".
void warnFailure(const char* what, const std::exception& e);

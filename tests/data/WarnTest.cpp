/*
 * Checks that warnFailure logs what failed and the exception's message as one warning joined by ":
 * ".
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/Warn.h"
#include "support/Expect.h"
#include "support/Warnings.h"

TEST(WarnFailure, LogsWhatFailedAndItsCauseAsOneWarning) {
    CaughtWarnings warnings;
    warnFailure("report failed", std::runtime_error("нет такой таблицы: TZAKAZ"));
    EXPECT_EQ(warnings.texts().join(u'\n'),
              QStringLiteral("report failed: нет такой таблицы: TZAKAZ"));
}

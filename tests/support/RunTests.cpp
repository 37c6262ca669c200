/*
 * Runs every registered test under a Russian default locale. A listener notes skips as each test
 * ends, so a run with a skipped test exits 1 just like a failing one.
 */
#include "support/RunTests.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cstdio>

namespace {

class SkipIsFailure : public ::testing::EmptyTestEventListener {
  public:
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (!info.result()->Skipped()) return;
        std::fprintf(stderr, "a skipped test fails the run: %s.%s\n", info.test_suite_name(),
                     info.name());
        skipped = true;
    }
    bool skipped = false;
};

}  // namespace

int runTests(int& argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    ::testing::InitGoogleTest(&argc, argv);
    auto* skips = new SkipIsFailure;  // owned by the listener list
    ::testing::UnitTest::GetInstance()->listeners().Append(skips);
    const int failed = RUN_ALL_TESTS();
    return failed || skips->skipped ? 1 : 0;
}

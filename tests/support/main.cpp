#include <gtest/gtest.h>

#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "widgets/Application.h"

namespace {

// A skipped test checks nothing, so it fails the run.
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

// Every test runs offscreen with one application object, on two screens: 1280 x 1024 (the
// primary) and 1024 x 768 right of it. A watchdog fails the running test and closes any real
// modal dialog, so that no test ever waits on one.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORVEL_SCREENS_FILE);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a real modal dialog appeared: " << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    watchdog.start(200);
    auto* skips = new SkipIsFailure;  // owned by the listener list
    ::testing::UnitTest::GetInstance()->listeners().Append(skips);
    const int failed = RUN_ALL_TESTS();
    return failed || skips->skipped ? 1 : 0;
}

#include <QCoreApplication>

#include "support/RunTests.h"

// The data layer's tests need Qt Core only.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runTests(argc, argv);
}

#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

// main() of a benchmark that needs an offscreen application object.
inline int runQtBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

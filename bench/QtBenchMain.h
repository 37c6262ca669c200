#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>

// main() of a benchmark that needs an offscreen application object; `summary` runs after the
// benchmarks, to print what compares their results.
inline int runQtBenchmarks(int argc, char** argv, const std::function<void()>& summary = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (summary) summary();
    return 0;
}

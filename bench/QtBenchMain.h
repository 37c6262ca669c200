#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <chrono>
#include <functional>

// A smoke run (KORVEL_BENCH_SMOKE set) runs every benchmark once at its smallest size, only to
// show that it still runs; its figures mean nothing.
inline bool smokeRun() { return qEnvironmentVariableIsSet("KORVEL_BENCH_SMOKE"); }

// A benchmark's size: the measured one, or the smallest for a smoke run.
inline int sized(int measured, int smoke) { return smokeRun() ? smoke : measured; }

// Applied last to a benchmark: one iteration in a smoke run.
inline void onceInSmokeRun(benchmark::internal::Benchmark* b) {
    if (smokeRun()) b->Iterations(1);
}

// Applied to a benchmark measured for at least `seconds`: one iteration in a smoke run.
template <int seconds>
void forSecondsOrOnce(benchmark::internal::Benchmark* b) {
    if (smokeRun())
        b->Iterations(1);
    else
        b->MinTime(seconds);
}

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

// The folder for a benchmark's files: KORVEL_BENCH_DIR, else a tmpfs (/dev/shm) when there is one.
inline QString benchDir() {
    const QByteArray chosen = qgetenv("KORVEL_BENCH_DIR");
    if (!chosen.isEmpty()) return QString::fromLocal8Bit(chosen);
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                     : QDir::tempPath();
}

// Runs and times one side of a comparison: adds its seconds to the total and returns them.
inline double timed(double& total, const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total += s;
    return s;
}

#pragma once
// The main of a benchmark that draws windows: offscreen, with a QApplication, then every
// benchmark the command line selects.

#include <QApplication>
#include <benchmark/benchmark.h>

inline int benchmarksMitFenstern(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

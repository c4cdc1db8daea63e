#pragma once
// The main of a benchmark: every benchmark the command line selects, and an exit status of 1 when
// one of them failed (a benchmark that did not do the work it names fails with SkipWithError).
// benchmarksMitFenstern does it offscreen with a QApplication.

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

// Console output as usual; remembers whether a run reported an error.
class FehlerMerker : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.error_occurred)
                fehler = true;
        ConsoleReporter::ReportRuns(runs);
    }
    bool fehler = false;
};

// After benchmark::Initialize: runs the selected benchmarks; 0, or 1 when one failed.
inline int benchmarksLaufen()
{
    FehlerMerker merker;
    benchmark::RunSpecifiedBenchmarks(&merker);
    benchmark::Shutdown();
    return merker.fehler ? 1 : 0;
}

// abraeumen runs while the QApplication still exists (for state kept between benchmarks).
inline int benchmarksMitFenstern(int argc, char **argv, const std::function<void()> &abraeumen = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = benchmarksLaufen();
    if (abraeumen)
        abraeumen();
    return status;
}

#include "run/headless.h"

#include "cpuinfo/cpuid.h"

#include <algorithm>

namespace quintrel {

namespace {

class ProgressReporter final : public RunObserver {
public:
    ProgressReporter(const RunSettings& settings, const std::function<void(const RunProgress&)>& progress)
        : settings_(settings), progress_(progress) {}

    void KernelsStarting() override {
        total_ = static_cast<int>(RunSchedule(settings_.kernels, run_state.Flags).size());
    }

    void KernelDone(const KernelEntry& kernel, std::int32_t ProgressValue) override {
        ++done_;
        if (progress_) {
            progress_(RunProgress{kernel, ProgressValue, done_, total_});
        }
    }

private:
    const RunSettings& settings_;
    const std::function<void(const RunProgress&)>& progress_;
    int done_ = 0;
    int total_ = 0;
};

}  // namespace

std::vector<ThroughputTableResult> ThroughputTableResults(std::int64_t tsc_per_second, const FamilyFlags& flags,
                                                          const KernelFiguresTable& figures,
                                                          const KernelResultSlots& results) {
    std::vector<ThroughputTableResult> tables;
    for (const ThroughputTable& table : ThroughputTables()) {
        if (!flags.Has(table.family)) {
            continue;
        }
        ThroughputTableResult out{table.chart, table.title, table.series, table.family, {}};
        for (const ThroughputTableRow& row : table.rows) {
            const KernelFigures& kernel = figures[row.kernel];
            const std::int64_t value = kernel.ran ? ThroughputValue(tsc_per_second, kernel.ticks_per_iteration) : 0;
            out.rows.push_back({row.label, row.kernel, results[row.kernel], kernel, value});
        }
        tables.push_back(std::move(out));
    }
    return tables;
}

BenchmarkReport RunBenchmarkHeadless(const RunSettings& settings,
                                     const std::function<void(const RunProgress&)>& progress) {
    // What the main window's activation would have done before a click.
    ReadExtendedFeatures();

    ProgressReporter reporter(settings, progress);
    RunOutcome outcome = RunBenchmark(settings, reporter);

    BenchmarkReport report;
    report.state = outcome.state;
    report.kernels_run = std::move(outcome.kernels_run);
    report.results = KernelResult;
    report.figures = report.state.Figures;
    report.latency = LatencyTableResults(report.figures, report.results);
    report.latency_rows = std::move(outcome.latency_rows);
    report.throughput = ThroughputTableResults(report.state.TscPerSecond, report.state.Flags, report.figures,
                                               report.results);
    report.throughput_rows = std::move(outcome.throughput_rows);
    return report;
}

BenchmarkReport RunBenchmarkRepeated(const RunSettings& settings, int runs,
                                     const std::function<void(const RunProgress&)>& progress) {
    std::vector<KernelFiguresTable> figures;
    BenchmarkReport report;
    for (int run = 0; run < std::max(runs, 1); ++run) {
        report = RunBenchmarkHeadless(settings, progress);
        figures.push_back(report.figures);
    }
    if (figures.size() == 1) {
        return report;
    }
    report.figures = CombineRuns(figures);
    report.latency = LatencyTableResults(report.figures, report.results);
    report.latency_rows = LatencyRows(report.figures);
    report.throughput = ThroughputTableResults(report.state.TscPerSecond, report.state.Flags, report.figures,
                                               report.results);
    report.throughput_rows = ThroughputRows(report.state.TscPerSecond, report.state.Flags, report.figures);
    return report;
}

}  // namespace quintrel

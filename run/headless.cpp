#include "run/headless.h"

#include <algorithm>

namespace quintrel {

namespace {

class ProgressReporter final : public RunObserver {
public:
    explicit ProgressReporter(const std::function<void(const RunProgress&)>& progress) : progress_(progress) {}

    void KernelsStarting(int kernels) override { total_ = kernels; }

    void KernelDone(const KernelEntry& kernel, std::int32_t ProgressValue) override {
        ++done_;
        if (progress_) {
            progress_(RunProgress{kernel, ProgressValue, done_, total_});
        }
    }

private:
    const std::function<void(const RunProgress&)>& progress_;
    int done_ = 0;
    int total_ = 0;
};

}  // namespace

std::vector<ThroughputTableResult> ThroughputTableResults(std::int64_t tsc_per_second, const FamilyFlags& flags,
                                                          const KernelFiguresTable& figures) {
    std::vector<ThroughputTableResult> tables;
    for (const ThroughputTable& table : ThroughputTables()) {
        if (!flags.Has(table.family)) {
            continue;
        }
        ThroughputTableResult out{table.chart, table.title, table.series, table.family, {}};
        for (const ThroughputTableRow& row : table.rows) {
            const KernelFigures& kernel = figures[row.kernel];
            const std::int64_t value = kernel.ran ? ThroughputValue(tsc_per_second, kernel.ticks_per_iteration) : 0;
            out.rows.push_back({row.label, row.kernel, SlotFigure(kernel.ticks, kernel.iterations), kernel, value});
        }
        tables.push_back(std::move(out));
    }
    return tables;
}

RunOutcome RunBenchmarkHeadless(const RunSettings& settings, const std::function<void(const RunProgress&)>& progress) {
    ProgressReporter reporter(progress);
    return RunBenchmark(settings, reporter);
}

RunOutcome RunBenchmarkRepeated(const RunSettings& settings, int runs,
                                const std::function<void(const RunProgress&)>& progress) {
    std::vector<KernelFiguresTable> figures;
    RunOutcome outcome;
    for (int run = 0; run < std::max(runs, 1); ++run) {
        outcome = RunBenchmarkHeadless(settings, progress);
        figures.push_back(outcome.state.Figures);
    }
    if (figures.size() > 1) outcome.state.Figures = CombineRuns(figures);
    return outcome;
}

}  // namespace quintrel

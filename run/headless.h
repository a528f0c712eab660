// The benchmark without windows, for quintrel-cli.
//
//   RunOutcome run = RunBenchmarkHeadless({}, [](const RunProgress& p) {
//       std::cerr << p.ProgressValue << "% " << p.kernel.name << '\n';
//   });
//   for (const LatencyTableResult& table : LatencyTableResults(run.state.Figures)) ...
//
// It runs exactly what "start" runs (run/benchmark.h): the same priority
// classes, gating, kernel order, progress figures and rows. Needs no display
// and touches no window.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "run/benchmark.h"
#include "run/result_tables.h"

namespace quintrel {

// One finished kernel.
struct RunProgress {
    const KernelEntry& kernel;
    std::int32_t ProgressValue;  // the number the progress dialog would show now
    int kernels_done;            // 1 for the first kernel
    int kernels_total;           // kernels this run calls
};

// The throughput chart of one present family, for text output.
struct ThroughputResultRow {
    std::string_view label;
    KernelId kernel;
    std::int32_t result = 0;  // the KernelResult slot's figure: counter ticks per iteration, truncated
    KernelFigures figures;    // ticks per iteration as measured
    std::int64_t value = 0;   // millions of iterations per second (ThroughputValue of the exact ticks)
};

struct ThroughputTableResult {
    std::string_view chart;
    std::string_view title;
    std::string_view series;
    KernelFamily family;
    std::vector<ThroughputResultRow> rows;
};

// The throughput tables of the families present, in the order the charts are
// filled; the same rows as ThroughputRows.
std::vector<ThroughputTableResult> ThroughputTableResults(std::int64_t tsc_per_second, const FamilyFlags& flags,
                                                          const KernelFiguresTable& figures);

// Runs the benchmark; `progress` (may be empty) hears of each kernel as it
// ends. An exception from a kernel or a hook ends the run with the priority
// class at idle and is passed on.
RunOutcome RunBenchmarkHeadless(const RunSettings& settings = {},
                                const std::function<void(const RunProgress&)>& progress = {});

// `runs` runs (at least 1) one after another, as one run: the figures are
// CombineRuns of the runs' figures (each kernel's median, with the spread);
// the rest is the last run's. `progress` hears of every kernel of every run.
RunOutcome RunBenchmarkRepeated(const RunSettings& settings, int runs,
                                const std::function<void(const RunProgress&)>& progress = {});

}  // namespace quintrel

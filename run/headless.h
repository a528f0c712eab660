// The benchmark without windows, for quintrel-cli.
//
//   BenchmarkReport report = RunBenchmarkHeadless({}, [](const RunProgress& p) {
//       std::cerr << p.ProgressValue << "% " << p.kernel.name << '\n';
//   });
//   for (const LatencyTableResult& table : report.latency) ...
//
// It runs exactly what "start" runs (run/benchmark.h): the same priority
// classes, gating, kernel order, progress figures and rows. The one step it
// adds comes first: ReadExtendedFeatures, which in the program the processor
// page runs on every activation of the main window and which decides the
// 3DNow! flag. Needs no display and touches no window.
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
    std::int32_t result = 0;  // the KernelResult slot: counter ticks per iteration, truncated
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
                                                          const KernelFiguresTable& figures,
                                                          const KernelResultSlots& results = KernelResult);

struct BenchmarkReport {
    RunState state;                     // flags, ExtensionCount, ProgressOffset, last ProgressValue, TscPerSecond
    std::vector<KernelId> kernels_run;  // in the order they ran
    KernelResultSlots results{};        // every slot after the run (ticks per iteration)
    KernelFiguresTable figures;         // ticks and cycles of every kernel, the source, the clocks
    // What the latency charts would receive, as tables and as rows.
    std::vector<LatencyTableResult> latency;
    std::vector<ChartRow> latency_rows;
    // What the throughput charts would receive, as tables and as rows.
    std::vector<ThroughputTableResult> throughput;
    std::vector<ChartRow> throughput_rows;
};

// Runs the benchmark; `progress` (may be empty) hears of each kernel as it
// ends. An exception from a kernel or a hook ends the run with the priority
// class at idle and is passed on.
BenchmarkReport RunBenchmarkHeadless(const RunSettings& settings = {},
                                     const std::function<void(const RunProgress&)>& progress = {});

// `runs` runs (at least 1) one after another, as one report: the figures are
// CombineRuns of the runs' figures (each kernel's median, with the spread),
// the rows and tables are made from them; the state and the KernelResult
// slots are the last run's. `progress` hears of every kernel of every run.
BenchmarkReport RunBenchmarkRepeated(const RunSettings& settings, int runs,
                                     const std::function<void(const RunProgress&)>& progress = {});

}  // namespace quintrel
